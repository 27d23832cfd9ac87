// Colours, fonts, pens, brushes, graphics and the canvas that draws with them on a DC.
#pragma once

#include "vcl/persistent.h"
#include "win/gdi.h"

#include <functional>

// A colour: 0x00BBGGRR, or a system colour 0x80000000 | COLOR_xxx resolved by ColorToRGB.
using TColor = int32_t;
constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0x80000000u | static_cast<uint32_t>(index));
}
constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR), clBackground = SystemColor(COLOR_BACKGROUND),
                 clActiveCaption = SystemColor(COLOR_ACTIVECAPTION),
                 clInactiveCaption = SystemColor(COLOR_INACTIVECAPTION), clMenu = SystemColor(COLOR_MENU),
                 clWindow = SystemColor(COLOR_WINDOW), clWindowFrame = SystemColor(COLOR_WINDOWFRAME),
                 clMenuText = SystemColor(COLOR_MENUTEXT), clWindowText = SystemColor(COLOR_WINDOWTEXT),
                 clCaptionText = SystemColor(COLOR_CAPTIONTEXT),
                 clActiveBorder = SystemColor(COLOR_ACTIVEBORDER),
                 clInactiveBorder = SystemColor(COLOR_INACTIVEBORDER),
                 clAppWorkSpace = SystemColor(COLOR_APPWORKSPACE), clHighlight = SystemColor(COLOR_HIGHLIGHT),
                 clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT), clBtnFace = SystemColor(COLOR_BTNFACE),
                 clBtnShadow = SystemColor(COLOR_BTNSHADOW), clGrayText = SystemColor(COLOR_GRAYTEXT),
                 clBtnText = SystemColor(COLOR_BTNTEXT),
                 clInactiveCaptionText = SystemColor(COLOR_INACTIVECAPTIONTEXT),
                 clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT),
                 cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW), cl3DLight = SystemColor(COLOR_3DLIGHT),
                 clInfoText = SystemColor(COLOR_INFOTEXT), clInfoBk = SystemColor(COLOR_INFOBK);
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0,
                 clNone = 0x1FFFFFFF, clDefault = 0x20000000;

COLORREF ColorToRGB(TColor Color);
// Colour names as form data writes them (clWindow, clRed ...).
const TIdentMap& ColorIdents();
// Character-set names (DEFAULT_CHARSET, RUSSIAN_CHARSET ...).
const TIdentMap& CharsetIdents();

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
MV_ENUM_NAMES(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut");
MV_ENUM_NAMES(TFontPitch, "fpDefault", "fpVariable", "fpFixed");
MV_ENUM_NAMES(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
              "psInsideFrame");
MV_ENUM_NAMES(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
              "bsCross", "bsDiagCross");

// Pens, brushes and fonts own one GDI object, made when first asked for and remade after a change.
class TGraphicsObject : public TPersistent {
    MV_CLASS(TGraphicsObject, TPersistent)
    ~TGraphicsObject() override;
    TNotifyEvent OnChange;

  protected:
    void Changed();
    HGDIOBJ FHandle = nullptr;
};

class TFont : public TGraphicsObject {
    MV_CLASS(TFont, TGraphicsObject)
    TFont();
    void Assign(TPersistent* Source) override;
    HFONT GetHandle();
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    int GetSize() const;
    void SetSize(int Value);
    AnsiString GetName() const { return FName; }
    void SetName(const AnsiString& Value);
    uint8_t GetCharset() const { return FCharset; }
    void SetCharset(uint8_t Value);
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TFontPitch GetPitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    int PixelsPerInch = 96;

  private:
    TColor FColor = clWindowText;
    int FHeight = -11;
    AnsiString FName = "MS Sans Serif";
    uint8_t FCharset = DEFAULT_CHARSET;
    TFontStyles FStyle;
    TFontPitch FPitch = fpDefault;
};

class TPen : public TGraphicsObject {
    MV_CLASS(TPen, TGraphicsObject)
    void Assign(TPersistent* Source) override;
    HPEN GetHandle();
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    TPenStyle GetStyle() const { return FStyle; }
    void SetStyle(TPenStyle Value);

  private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
};

class TBrush : public TGraphicsObject {
    MV_CLASS(TBrush, TGraphicsObject)
    void Assign(TPersistent* Source) override;
    HBRUSH GetHandle();
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    TBrushStyle GetStyle() const { return FStyle; }
    void SetStyle(TBrushStyle Value);

  private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

class TCanvas;
class TStream;

// A picture that can draw itself on a canvas (bitmaps, JPEG images ...).
class TGraphic : public TPersistent {
    MV_CLASS(TGraphic, TPersistent)
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual bool Empty() const { return GetWidth() == 0 || GetHeight() == 0; }
    virtual void Draw(TCanvas& ACanvas, const RECT& Rect) = 0;
    virtual void LoadFromStream(TStream& Stream) = 0;
};

// A 32-bit top-down DIB section with its own memory DC.
class TBitmap : public TGraphic {
    MV_CLASS(TBitmap, TGraphic)
    TBitmap();
    ~TBitmap() override;
    int GetWidth() const override { return FWidth; }
    int GetHeight() const override { return FHeight; }
    void SetSize(int Width, int Height);
    void Draw(TCanvas& ACanvas, const RECT& Rect) override;
    void LoadFromStream(TStream& Stream) override; // uncompressed "BM" files with 24 or 32 bits per pixel
    TCanvas* GetCanvas() { return FCanvas; }
    uint32_t* ScanLine(int Row) { return FBits + static_cast<size_t>(Row) * static_cast<size_t>(FWidth); }
    HDC GetDC() const { return FDC; }

  private:
    int FWidth = 0, FHeight = 0;
    HDC FDC = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOldBitmap = nullptr;
    uint32_t* FBits = nullptr;
    TCanvas* FCanvas = nullptr;
};

class TCanvas : public TPersistent {
    MV_CLASS(TCanvas, TPersistent)
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The DC drawn on. A canvas given a DC does not own it.
    HDC GetHandle();
    void SetHandle(HDC Value);
    bool HandleAllocated() const { return FHandle != nullptr; }
    TPen* GetPen() { return &FPen; }
    TBrush* GetBrush() { return &FBrush; }
    TFont* GetFont() { return &FFont; }

    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const RECT& R) { Rectangle(R.left, R.top, R.right, R.bottom); }
    void FillRect(const RECT& R);
    void FrameRect(const RECT& R);
    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void TextOut(int X, int Y, const AnsiString& Text);
    void TextRect(const RECT& R, int X, int Y, const AnsiString& Text);
    SIZE TextExtent(const AnsiString& Text);
    int TextWidth(const AnsiString& Text) { return TextExtent(Text).cx; }
    int TextHeight(const AnsiString& Text) { return TextExtent(Text).cy; }
    void Draw(int X, int Y, TGraphic* Graphic);
    void StretchDraw(const RECT& R, TGraphic* Graphic);
    void CopyRect(const RECT& Dest, TCanvas& Source, const RECT& SourceRect);
    COLORREF GetPixel(int X, int Y);

  protected:
    // Called before every drawing operation: a canvas that finds its DC lazily (a control's canvas on
    // its form's back buffer) gets it and sets its origin and clip here.
    virtual void PrepareDC() {}
    // Selects the current pen, brush and font into the DC.
    void RequiredState();
    void ReleaseObjects();
    HDC FHandle = nullptr;

  private:
    TPen FPen;
    TBrush FBrush;
    TFont FFont;
};
