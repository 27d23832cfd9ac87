#include "vcl/buttons.h"

#include "vcl/filer.h"
#include "vcl/picture.h"

#include <cstring>

using namespace ControlProps;

MV_CLASS_IMPL(TSpeedButton, TGraphicControl, Align(), Anchors(), Caption(), Enabled(),
              Prop("Flat", &TSpeedButton::GetFlat, &TSpeedButton::SetFlat).Default(false), Font(),
              Prop("Glyph", &TSpeedButton::GetGlyph, &TSpeedButton::SetGlyph), ParentFont(), ParentShowHint(),
              PopupMenu(), ShowHint(), Visible(), OnClick(), OnMouseDown(), OnMouseMove(), OnMouseUp())

namespace {
const bool registered = [] {
    RegisterClass(TSpeedButton::StaticClass());
    return true;
}();

// The glyph stores its pixels in form data as "Glyph.Data": a 4-byte size and a "BM" file, as a bitmap
// stores itself in a picture.
class TGlyphBitmap : public TBitmap {
  public:
    void DefineProperties(TFiler& Filer) override {
        Filer.DefineBinaryProperty(
            "Data", [this](TStream& s) { TPicture::ReadGraphicData(*this, s); },
            [this](TStream& s) { TPicture::WriteGraphicData(*this, s); }, !Empty());
    }
};
} // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph(std::make_unique<TGlyphBitmap>()) {
    FWidth = 23;
    FHeight = 22;
    FColor = clBtnFace;
    FParentColor = false;
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetFlat(bool Value) {
    FFlat = Value;
    Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* Value) {
    if (!Value || Value == FGlyph.get()) {
        if (!Value) FGlyph->SetSize(0, 0);
        Invalidate();
        return;
    }
    FGlyph->SetSize(Value->GetWidth(), Value->GetHeight());
    for (int y = 0; y < Value->GetHeight(); ++y)
        std::memcpy(FGlyph->ScanLine(y), Value->ScanLine(y), static_cast<size_t>(Value->GetWidth()) * 4);
    Invalidate();
}

void TSpeedButton::SetPressed(bool Value) {
    if (Value == FPressed) return;
    FPressed = Value;
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !FEnabled) return;
    FTracking = true;
    SetPressed(true);
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    // Dragged off, the button pops up; dragged back, it goes down again.
    if (FTracking) SetPressed(Inside(X, Y));
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The click itself (released inside) comes from the control's message handling after this.
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    FTracking = false;
    SetPressed(false);
}

void TSpeedButton::DrawGlyph(int X, int Y) {
    // The colour of the glyph's bottom-left pixel is transparent: those pixels keep what lies below.
    const int w = FGlyph->GetWidth(), h = FGlyph->GetHeight();
    TBitmap masked;
    masked.SetSize(w, h);
    masked.GetCanvas()->CopyRect(RECT{0, 0, w, h}, *FCanvas, RECT{X, Y, X + w, Y + h});
    const uint32_t key = FGlyph->ScanLine(h - 1)[0] & 0xFFFFFFu;
    for (int y = 0; y < h; ++y) {
        const uint32_t* from = FGlyph->ScanLine(y);
        uint32_t* to = masked.ScanLine(y);
        for (int x = 0; x < w; ++x)
            if ((from[x] & 0xFFFFFFu) != key) to[x] = from[x];
    }
    FCanvas->Draw(X, Y, &masked);
}

void TSpeedButton::Paint() {
    const RECT r = GetClientRect();
    // A flat button lets its parent show through; a raised one is a face of its own.
    if (!FFlat) {
        FCanvas->GetBrush()->SetColor(FColor);
        FCanvas->FillRect(r);
    }
    if (!FFlat || FPressed) {
        TColor top_left = FPressed ? clBtnShadow : clBtnHighlight;
        TColor bottom_right = FPressed ? clBtnHighlight : cl3DDkShadow;
        FCanvas->GetPen()->SetColor(top_left);
        FCanvas->MoveTo(r.left, r.bottom - 1);
        FCanvas->LineTo(r.left, r.top);
        FCanvas->LineTo(r.right - 1, r.top);
        FCanvas->GetPen()->SetColor(bottom_right);
        FCanvas->LineTo(r.right - 1, r.bottom - 1);
        FCanvas->LineTo(r.left - 1, r.bottom - 1);
    }
    // Glyph and caption side by side, centred together, one pixel down-right while pressed.
    const int shift = FPressed ? 1 : 0;
    const int glyph_w = FGlyph->Empty() ? 0 : FGlyph->GetWidth();
    SIZE text{0, 0};
    if (!FText.empty()) {
        FCanvas->GetFont()->Assign(FFont);
        if (!FEnabled) FCanvas->GetFont()->SetColor(clGrayText);
        text = FCanvas->TextExtent(FText);
    }
    const int spacing = glyph_w && text.cx ? 4 : 0;
    int x = (FWidth - glyph_w - spacing - text.cx) / 2 + shift;
    if (glyph_w) {
        DrawGlyph(x, (FHeight - FGlyph->GetHeight()) / 2 + shift);
        x += glyph_w + spacing;
    }
    if (text.cx) {
        FCanvas->GetBrush()->SetStyle(bsClear);
        FCanvas->TextOut(x, (FHeight - text.cy) / 2 + shift, FText);
        FCanvas->GetBrush()->SetStyle(bsSolid);
    }
}
