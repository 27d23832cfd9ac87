/*
 * Wraps GDI drawing in pens, brushes, fonts, canvases and bitmaps. Pens, brushes and fonts hold
 * plain properties and create their GDI handle when it is first asked for; a change discards the
 * handle after telling the listener. The canvas is such a listener: it puts stock objects back
 * into its device context, and the next drawing call selects freshly made handles through
 * RequiredState. A bitmap owns a 32-bit pixel buffer with a memory device context, and lends that
 * context to its own canvas. The identifier maps give colour and charset properties their symbolic
 * names.
 */
#include "vcl/graphics.h"

#include "vcl/streams.h"
#include "win/kernel.h"

#include <cstring>

// The font's Size is not stored because it is computed from Height, which carries the same
// information.
MV_CLASS_IMPL(TGraphicsObject, TPersistent)
MV_CLASS_IMPL(TFont, TGraphicsObject,
              Prop("Charset", &TFont::GetCharset, &TFont::SetCharset).Idents(CharsetIdents()),
              Prop("Color", &TFont::GetColor, &TFont::SetColor).Idents(ColorIdents()),
              Prop("Height", &TFont::GetHeight, &TFont::SetHeight),
              Prop("Name", &TFont::GetName, &TFont::SetName),
              Prop("Pitch", &TFont::GetPitch, &TFont::SetPitch).Default(fpDefault),
              Prop("Size", &TFont::GetSize, &TFont::SetSize).Stored(false),
              Prop("Style", &TFont::GetStyle, &TFont::SetStyle))
MV_CLASS_IMPL(TPen, TGraphicsObject,
              Prop("Color", &TPen::GetColor, &TPen::SetColor).Default(clBlack).Idents(ColorIdents()),
              Prop("Style", &TPen::GetStyle, &TPen::SetStyle).Default(psSolid),
              Prop("Width", &TPen::GetWidth, &TPen::SetWidth).Default(1))
MV_CLASS_IMPL(TBrush, TGraphicsObject,
              Prop("Color", &TBrush::GetColor, &TBrush::SetColor).Default(clWhite).Idents(ColorIdents()),
              Prop("Style", &TBrush::GetStyle, &TBrush::SetStyle).Default(bsSolid))
MV_CLASS_IMPL(TGraphic, TPersistent)
MV_CLASS_IMPL(TBitmap, TGraphic)
MV_CLASS_IMPL(TCanvas, TPersistent)

COLORREF ColorToRGB(TColor Color) {
    // Negative values stand for system colours, with the index in the low byte: 0x8000000F asks
    // GetSysColor for index 15. The result follows the user's current colour scheme.
    if (Color < 0) return GetSysColor(Color & 0xFF);
    // Drops the top byte, so 0x020000FF becomes 0x000000FF, which is pure red in COLORREF order.
    return static_cast<COLORREF>(Color) & 0x00FFFFFF;
}

const TIdentMap& ColorIdents() {
    // Built on the first call and kept until the program exits, so the returned reference stays
    // valid.
    static const TIdentMap map = {{clBlack, "clBlack"},
                                  {clMaroon, "clMaroon"},
                                  {clGreen, "clGreen"},
                                  {clOlive, "clOlive"},
                                  {clNavy, "clNavy"},
                                  {clPurple, "clPurple"},
                                  {clTeal, "clTeal"},
                                  {clGray, "clGray"},
                                  {clSilver, "clSilver"},
                                  {clRed, "clRed"},
                                  {clLime, "clLime"},
                                  {clYellow, "clYellow"},
                                  {clBlue, "clBlue"},
                                  {clFuchsia, "clFuchsia"},
                                  {clAqua, "clAqua"},
                                  {clWhite, "clWhite"},
                                  {clMoneyGreen, "clMoneyGreen"},
                                  {clSkyBlue, "clSkyBlue"},
                                  {clCream, "clCream"},
                                  {clMedGray, "clMedGray"},
                                  {clNone, "clNone"},
                                  {clDefault, "clDefault"},
                                  {clScrollBar, "clScrollBar"},
                                  {clBackground, "clBackground"},
                                  {clActiveCaption, "clActiveCaption"},
                                  {clInactiveCaption, "clInactiveCaption"},
                                  {clMenu, "clMenu"},
                                  {clWindow, "clWindow"},
                                  {clWindowFrame, "clWindowFrame"},
                                  {clMenuText, "clMenuText"},
                                  {clWindowText, "clWindowText"},
                                  {clCaptionText, "clCaptionText"},
                                  {clActiveBorder, "clActiveBorder"},
                                  {clInactiveBorder, "clInactiveBorder"},
                                  {clAppWorkSpace, "clAppWorkSpace"},
                                  {clHighlight, "clHighlight"},
                                  {clHighlightText, "clHighlightText"},
                                  {clBtnFace, "clBtnFace"},
                                  {clBtnShadow, "clBtnShadow"},
                                  {clGrayText, "clGrayText"},
                                  {clBtnText, "clBtnText"},
                                  {clInactiveCaptionText, "clInactiveCaptionText"},
                                  {clBtnHighlight, "clBtnHighlight"},
                                  {cl3DDkShadow, "cl3DDkShadow"},
                                  {cl3DLight, "cl3DLight"},
                                  {clInfoText, "clInfoText"},
                                  {clInfoBk, "clInfoBk"}};
    return map;
}

const TIdentMap& CharsetIdents() {
    // Built once on first use, like the colour map.
    static const TIdentMap map = {{ANSI_CHARSET, "ANSI_CHARSET"},
                                  {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
                                  {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
                                  {MAC_CHARSET, "MAC_CHARSET"},
                                  {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
                                  {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
                                  {JOHAB_CHARSET, "JOHAB_CHARSET"},
                                  {GB2312_CHARSET, "GB2312_CHARSET"},
                                  {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
                                  {GREEK_CHARSET, "GREEK_CHARSET"},
                                  {TURKISH_CHARSET, "TURKISH_CHARSET"},
                                  {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
                                  {HEBREW_CHARSET, "HEBREW_CHARSET"},
                                  {ARABIC_CHARSET, "ARABIC_CHARSET"},
                                  {BALTIC_CHARSET, "BALTIC_CHARSET"},
                                  {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
                                  {THAI_CHARSET, "THAI_CHARSET"},
                                  {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
                                  {OEM_CHARSET, "OEM_CHARSET"}};
    return map;
}

// ---- Pens, brushes, fonts ----

TGraphicsObject::~TGraphicsObject() {
    // Does not call OnChange, so the handle must already be out of any device context. TCanvas
    // ensures this for its own objects by clearing its handle in its destructor.
    if (FHandle) DeleteObject(FHandle);
}

// Listeners (a canvas that has the object selected) let go of it before the old object is deleted.
void TGraphicsObject::Changed() {
    // The field is cleared before the listeners run, so one that asks for the handle gets a new
    // one made from the new values, while the old one stays valid until they are done.
    HGDIOBJ old = FHandle;
    FHandle = nullptr;
    OnChange(this);
    if (old) DeleteObject(old);
}

// Setting an equal value returns early and keeps the existing handle. Otherwise the field is
// stored before Changed runs, so listeners already see the new value.
#define MV_SETTER(Cls, Name, Type, Field)                                                                    \
    void Cls::Set##Name(Type Value) {                                                                        \
        if (Field == Value) return;                                                                          \
        Field = Value;                                                                                       \
        Changed();                                                                                           \
    }

TFont::TFont() = default;
// The colour is not part of the HFONT, but it still goes through Changed so that listeners hear of
// it.
MV_SETTER(TFont, Color, TColor, FColor)
MV_SETTER(TFont, Height, int, FHeight)
MV_SETTER(TFont, Name, const AnsiString&, FName)
MV_SETTER(TFont, Charset, uint8_t, FCharset)
MV_SETTER(TFont, Style, TFontStyles, FStyle)
MV_SETTER(TFont, Pitch, TFontPitch, FPitch)
MV_SETTER(TPen, Color, TColor, FColor)
MV_SETTER(TPen, Width, int, FWidth)
MV_SETTER(TPen, Style, TPenStyle, FStyle)
MV_SETTER(TBrush, Color, TColor, FColor)
MV_SETTER(TBrush, Style, TBrushStyle, FStyle)

int TFont::GetSize() const {
    // Height is in pixels and normally negative, Size is in points. At 96 pixels per inch a height
    // of -11 gives -8.25, rounded to -8, and so a size of 8. A positive height comes back as a
    // negative size.
    return -MulDiv(FHeight, 72, PixelsPerInch);
}
void TFont::SetSize(int Value) {
    // The reverse of GetSize: at 96 pixels per inch, size 8 gives 10.67, rounded to 11, and so a
    // height of -11. GDI takes a negative height as character height without internal leading.
    SetHeight(-MulDiv(Value, PixelsPerInch, 72));
}

void TFont::Assign(TPersistent* Source) {
    auto* f = dynamic_cast<TFont*>(Source);
    // Sources of another class go to the inherited Assign.
    if (!f) return TGraphicsObject::Assign(Source);
    // Fields are copied directly instead of through the setters, so Changed runs once for the
    // whole set. OnChange is not copied; the destination keeps its own listener.
    FColor = f->FColor;
    FHeight = f->FHeight;
    FName = f->FName;
    FCharset = f->FCharset;
    FStyle = f->FStyle;
    FPitch = f->FPitch;
    Changed();
}

HFONT TFont::GetHandle() {
    // The handle is cached until Changed clears it. If creation fails the field stays null and the
    // next call tries again.
    if (!FHandle) {
        LOGFONTW lf{};
        lf.lfHeight = FHeight;
        lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = FStyle.Contains(fsItalic);
        lf.lfUnderline = FStyle.Contains(fsUnderline);
        lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
        lf.lfCharSet = FCharset;
        lf.lfPitchAndFamily = FPitch == fpFixed      ? FIXED_PITCH
                              : FPitch == fpVariable ? VARIABLE_PITCH
                                                     : DEFAULT_PITCH;
        // Cut to leave room for the terminating zero, which comes from the zeroed structure
        // because memcpy copies only the characters.
        std::u16string face = AnsiToWide(FName).substr(0, LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, face.data(), face.size() * sizeof(WCHAR));
        FHandle = CreateFontIndirectW(&lf);
    }
    return FHandle;
}

void TPen::Assign(TPersistent* Source) {
    auto* p = dynamic_cast<TPen*>(Source);
    if (!p) return TGraphicsObject::Assign(Source);
    // Copied past the setters so that Changed runs once.
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    Changed();
}

HPEN TPen::GetHandle() {
    // The enumerator is passed to GDI as it is, so the values of TPenStyle have to match the PS_
    // constants. System colours are resolved here, when the pen is created, and not when the
    // property is set.
    if (!FHandle) FHandle = CreatePen(static_cast<int>(FStyle), FWidth, ColorToRGB(FColor));
    return FHandle;
}

void TBrush::Assign(TPersistent* Source) {
    auto* b = dynamic_cast<TBrush*>(Source);
    if (!b) return TGraphicsObject::Assign(Source);
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
}

HBRUSH TBrush::GetHandle() {
    if (!FHandle) {
        LOGBRUSH lb{};
        // A clear brush becomes a null brush, which paints nothing.
        lb.lbStyle = FStyle == bsClear ? BS_NULL : FStyle == bsSolid ? BS_SOLID : BS_HATCHED;
        lb.lbColor = ColorToRGB(FColor);
        FHandle = CreateBrushIndirect(&lb);
    }
    return FHandle;
}

// ---- TCanvas ----

TCanvas::TCanvas() {
    // One handler serves all three objects, so a change to any of them takes the whole set out of
    // the device context. It captures this, so the canvas must stay at the same address while the
    // handlers are in place.
    TNotifyEvent release([this](TObject*) { ReleaseObjects(); });
    FPen.OnChange = release;
    FBrush.OnChange = release;
    FFont.OnChange = release;
}

void TCanvas::ReleaseObjects() {
    if (!FHandle) return;
    // GDI does not delete a pen or brush that is still selected. Selecting stock objects pushes
    // ours out, and stock objects need no deleting.
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    SelectObject(FHandle, GetStockObject(WHITE_BRUSH));
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
}

TCanvas::~TCanvas() {
    // Takes our pen, brush and font out of the device context before they are destroyed.
    SetHandle(nullptr);
}

HDC TCanvas::GetHandle() {
    // Runs before FHandle is read, so a handle set up there is the one returned.
    PrepareDC();
    return FHandle;
}

// The canvas does not own the device context: the old one is released from our objects but not
// deleted, which is left to whoever created it.
void TCanvas::SetHandle(HDC Value) {
    if (FHandle == Value) return;
    ReleaseObjects(); // leave the DC with stock objects, so ours can be deleted
    FHandle = Value;
}

// Brings the device context in line with the current pen, brush and font. The drawing methods call
// it first because a property change leaves stock objects selected. FHandle may still be null
// afterwards, so they test it again and then draw nothing.
void TCanvas::RequiredState() {
    PrepareDC();
    if (!FHandle) return;
    SelectObject(FHandle, FPen.GetHandle());
    SelectObject(FHandle, FBrush.GetHandle());
    SelectObject(FHandle, FFont.GetHandle());
    SetTextColor(FHandle, ColorToRGB(FFont.GetColor()));
    // The background colour comes from the brush, and a clear brush makes text draw without a
    // filled background.
    SetBkColor(FHandle, ColorToRGB(FBrush.GetColor()));
    SetBkMode(FHandle, FBrush.GetStyle() == bsClear ? TRANSPARENT : OPAQUE);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    RequiredState();
    // GDI leaves out the right and bottom edges: 0, 0, 10, 10 covers pixels 0 to 9 both ways.
    if (FHandle) ::Rectangle(FHandle, X1, Y1, X2, Y2);
}

void TCanvas::FillRect(const RECT& R) {
    RequiredState();
    if (FHandle) ::FillRect(FHandle, &R, FBrush.GetHandle());
}

void TCanvas::FrameRect(const RECT& R) {
    RequiredState();
    // Draws the border with the brush, not the pen.
    if (FHandle) ::FrameRect(FHandle, &R, FBrush.GetHandle());
}

void TCanvas::MoveTo(int X, int Y) {
    RequiredState();
    // The current position lives in the device context, not in this class, so it does not carry
    // over to another handle.
    if (FHandle) MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y) {
    RequiredState();
    // Starts at the current position and moves it to X, Y; the end pixel itself is not drawn.
    if (FHandle) ::LineTo(FHandle, X, Y);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    RequiredState();
    if (FHandle) ::Ellipse(FHandle, X1, Y1, X2, Y2);
}

void TCanvas::TextOut(int X, int Y, const AnsiString& Text) {
    RequiredState();
    std::u16string w = AnsiToWide(Text);
    // The length is counted in UTF-16 units after conversion, which can differ from the byte
    // length of Text.
    if (FHandle) TextOutW(FHandle, X, Y, w.c_str(), static_cast<int>(w.size()));
}

void TCanvas::TextRect(const RECT& R, int X, int Y, const AnsiString& Text) {
    RequiredState();
    std::u16string w = AnsiToWide(Text);
    // Text is clipped to R. Unless the brush is clear, the whole rectangle is also filled with the
    // background colour, not just the area behind the letters.
    UINT options = ETO_CLIPPED | (FBrush.GetStyle() != bsClear ? ETO_OPAQUE : 0);
    if (FHandle) ExtTextOutW(FHandle, X, Y, options, &R, w.c_str(), static_cast<UINT>(w.size()), nullptr);
}

// Measures with the current font, which is why the state is selected first. Without a device
// context the result is 0 by 0.
SIZE TCanvas::TextExtent(const AnsiString& Text) {
    RequiredState();
    SIZE size{0, 0};
    std::u16string w = AnsiToWide(Text);
    if (FHandle) GetTextExtentPoint32W(FHandle, w.c_str(), static_cast<int>(w.size()), &size);
    return size;
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
    if (!Graphic || Graphic->Empty()) return;
    RequiredState();
    // Draws at natural size: a 30 by 40 graphic at 10, 20 fills the rectangle 10, 20, 40, 60.
    Graphic->Draw(*this, RECT{X, Y, X + Graphic->GetWidth(), Y + Graphic->GetHeight()});
}

void TCanvas::StretchDraw(const RECT& R, TGraphic* Graphic) {
    if (!Graphic || Graphic->Empty()) return;
    RequiredState();
    Graphic->Draw(*this, R);
}

void TCanvas::CopyRect(const RECT& Dest, TCanvas& Source, const RECT& SourceRect) {
    RequiredState();
    // The source is only read, so its pen, brush and font need not be selected. Rectangles of
    // different size are scaled by StretchBlt.
    HDC src = Source.GetHandle();
    if (!FHandle || !src) return;
    StretchBlt(FHandle, Dest.left, Dest.top, Dest.right - Dest.left, Dest.bottom - Dest.top, src,
               SourceRect.left, SourceRect.top, SourceRect.right - SourceRect.left,
               SourceRect.bottom - SourceRect.top, SRCCOPY);
}

COLORREF TCanvas::GetPixel(int X, int Y) {
    RequiredState();
    // GDI returns CLR_INVALID for a point outside the clipping region as well, so callers have one
    // failure value to test.
    return FHandle ? ::GetPixel(FHandle, X, Y) : CLR_INVALID;
}

// ---- TBitmap ----

TBitmap::TBitmap() : FCanvas(new TCanvas) {}

TBitmap::~TBitmap() {
    // Detaches the canvas and frees the GDI objects while the canvas still exists; after that it
    // can be deleted.
    SetSize(0, 0);
    delete FCanvas;
}

// Changing the size discards the old pixels instead of copying them over. Negative sizes count as
// zero.
void TBitmap::SetSize(int Width, int Height) {
    // The same size is a no-op only if the buffer exists or none is needed. If creating it failed
    // earlier, the size was already recorded but FDC is null, so calling again retries.
    if (Width == FWidth && Height == FHeight && (FDC || Width == 0 || Height == 0)) return;
    // The canvas must let go of the device context before that is deleted below.
    FCanvas->SetHandle(nullptr);
    if (FDC) {
        // A bitmap cannot be deleted while selected, so the original one goes back in first.
        SelectObject(FDC, FOldBitmap);
        DeleteDC(FDC);
        DeleteObject(FBitmap);
        FDC = nullptr;
        FBitmap = nullptr;
        FBits = nullptr;
    }
    FWidth = std::max(Width, 0);
    FHeight = std::max(Height, 0);
    // An empty bitmap has no device context and no pixels; Draw checks for that.
    if (FWidth == 0 || FHeight == 0) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = FWidth;
    // A negative height makes the buffer top-down, so row 0 is the top line in memory.
    bi.bmiHeader.biHeight = -FHeight;
    bi.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel fills one uint32_t and rows need no padding.
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    FBitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!FBitmap) throw EOutOfResources("Out of system resources");
    // The pixel memory belongs to the DIB section and goes away with FBitmap; it must not be freed
    // separately.
    FBits = static_cast<uint32_t*>(bits);
    FDC = CreateCompatibleDC(nullptr);
    FOldBitmap = SelectObject(FDC, FBitmap);
    FCanvas->SetHandle(FDC);
}

void TBitmap::Draw(TCanvas& ACanvas, const RECT& Rect) {
    HDC dest = ACanvas.GetHandle();
    if (!dest || !FDC) return;
    // Scales to the target rectangle. SRCCOPY does no blending, so the high byte of a pixel does
    // not make it translucent.
    StretchBlt(dest, Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top, FDC, 0, 0, FWidth,
               FHeight, SRCCOPY);
}

void TBitmap::LoadFromStream(TStream& Stream) {
    // File header (14 bytes) and an info header of at least 40 bytes.
    uint8_t fh[14];
    Stream.ReadBuffer(fh, 14);
    if (fh[0] != 'B' || fh[1] != 'M') throw EInvalidImage("Bitmap image is not valid");
    uint32_t offBits;
    // The offset of the pixel data is at byte 10, which is not aligned for a 32-bit read, hence
    // the copy.
    std::memcpy(&offBits, fh + 10, 4);
    BITMAPINFOHEADER ih{};
    Stream.ReadBuffer(&ih, sizeof ih);
    // Accepts uncompressed 24-bit and 32-bit images up to 16384 on a side. Bounding the negative
    // height here also keeps its negation below from overflowing.
    if (ih.biSize < 40 || (ih.biBitCount != 24 && ih.biBitCount != 32) || ih.biCompression != BI_RGB ||
        ih.biWidth <= 0 || ih.biWidth > 16384 || ih.biHeight == 0 || ih.biHeight > 16384 ||
        ih.biHeight < -16384)
        throw EInvalidImage("Bitmap image is not valid");
    int w = ih.biWidth, h = ih.biHeight < 0 ? -ih.biHeight : ih.biHeight;
    size_t bpp = ih.biBitCount / 8;
    // Rows in the file are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes
    // and are stored in 16.
    size_t stride = (static_cast<size_t>(w) * bpp + 3) & ~size_t(3);
    Stream.SetPosition(offBits);
    std::vector<uint8_t> row(stride);
    // A file refused by the checks above leaves the current image alone; from here on it is
    // replaced, even if a later read fails.
    SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        Stream.ReadBuffer(row.data(), static_cast<int32_t>(stride));
        uint32_t* dst = ScanLine(ih.biHeight < 0 ? y : h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = row.data() + static_cast<size_t>(x) * bpp;
            // The file stores blue, green, red: bytes 10, 20, 30 in hex become 0xFF302010. A
            // fourth byte is ignored and alpha is set to opaque.
            dst[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
    }
}
