// Shared internals of the GDI stand-in: the object table, object kinds, device-context state and the
// region wrapper. Not part of the public interface.
#pragma once

#include "rects.h"
#include "win/gdi.h"

#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace mv::gdi {

// A pixman region with value semantics. Coordinates are device pixels.
class Region {
  public:
    Region() { pixman_region32_init(&m_region); }
    explicit Region(const RECT& r);
    Region(const Region& other);
    Region& operator=(const Region& other);
    ~Region() { pixman_region32_fini(&m_region); }

    void set_rect(const RECT& r);
    void intersect(const Region& other);
    void intersect(const RECT& r) { intersect(Region(r)); }
    void unite(const Region& other);
    void subtract(const Region& other);
    void exclusive_or(const Region& other);
    void translate(int dx, int dy);
    bool combine(const Region& a, const Region& b, int mode); // RGN_* into *this; false for a bad mode

    int type() const; // NULLREGION, SIMPLEREGION or COMPLEXREGION
    bool empty() const { return !pixman_region32_not_empty(&m_region); }
    RECT extents() const; // (0,0,0,0) when empty
    std::vector<RECT> rects() const;
    bool contains(int x, int y) const;
    bool equals(const Region& other) const;
    pixman_region32_t* raw() { return &m_region; }
    const pixman_region32_t* raw() const { return &m_region; }

  private:
    pixman_region32_t m_region;
};

// A rectangle with left <= right and top <= bottom; coordinates past the pixman range are clamped.
RECT normalized(int left, int top, int right, int bottom);
using mvwin::intersect_rects;
using mvwin::rect_empty;

enum class Kind { Bitmap, Pen, Brush, Font, Region, DC };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    uintptr_t handle = 0;
    bool stock = false;
};

struct BitmapObject : Object {
    BitmapObject() : Object(Kind::Bitmap) {}
    LONG width = 0;
    LONG height = 0;
    LONG stride = 0;
    BYTE* bits = nullptr; // null for the default 1x1 bitmap of a fresh memory DC: nothing is drawn there
    std::unique_ptr<uint32_t[]> storage;
    BITMAPINFOHEADER header = {};
    bool dib = false;
    uintptr_t selected_in = 0; // the DC that holds it; a bitmap lives in one DC at a time
    uint32_t* pixel_row(LONG y) {
        return reinterpret_cast<uint32_t*>(bits + static_cast<ptrdiff_t>(y) * stride);
    }
};

struct PenObject : Object {
    PenObject() : Object(Kind::Pen) {}
    LOGPEN pen = {};
    bool visible() const { return (pen.lopnStyle & PS_STYLE_MASK) != PS_NULL; }
    int width() const { return pen.lopnWidth.x > 1 ? std::min<int>(pen.lopnWidth.x, kMaxPenWidth) : 1; }
    static constexpr int kMaxPenWidth = 1 << 16; // wider is drawn this wide
};

struct BrushObject : Object {
    BrushObject() : Object(Kind::Brush) {}
    LOGBRUSH brush = {};
    bool visible() const { return brush.lbStyle != BS_NULL; }
};

struct FontFace; // resolved face and size, owned by the font (gdi_font.cpp)

struct FontObject : Object {
    FontObject();
    ~FontObject() override;
    LOGFONTW logfont = {};
    std::unique_ptr<FontFace> face;
};

struct RegionObject : Object {
    RegionObject() : Object(Kind::Region) {}
    Region region;
};

// Everything SaveDC keeps and RestoreDC brings back.
struct DcState {
    std::shared_ptr<BitmapObject> bitmap;
    std::shared_ptr<PenObject> pen;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<FontObject> font;
    bool has_clip = false;
    Region clip; // device coordinates; meaningful only with has_clip
    POINT viewport_org = {0, 0};
    POINT window_org = {0, 0};
    POINT position = {0, 0};
    COLORREF text_color = 0x000000;
    COLORREF bk_color = 0xFFFFFF;
    int bk_mode = OPAQUE;
    UINT text_align = 0;
    int stretch_mode = BLACKONWHITE;
};

struct DcObject : Object {
    DcObject() : Object(Kind::DC) {}
    ~DcObject() override;
    bool display = false; // from GetDC: no pixels, the screen's size
    DcState state;
    std::vector<DcState> saved;

    POINT offset() const;          // logical -> device: viewport origin minus window origin
    RECT bounds() const;           // the device area: the bitmap, or the screen for a display DC
    Region visible_region() const; // bounds, intersected with the clip region
    bool has_pixels() const { return state.bitmap && state.bitmap->bits; }
};

LONG clamp_coord(long long v);
// A logical rectangle in device coordinates, corners ordered; 64-bit so extreme arguments cannot overflow.
RECT to_device(const DcObject& d, long long left, long long top, long long right, long long bottom);

// ---- The handle table -------------------------------------------------------------------------------
// Handles are never reused, so a stale handle is always recognised.
uintptr_t register_object(std::shared_ptr<Object> object);
std::shared_ptr<Object> find_object(uintptr_t handle);
bool unregister_object(uintptr_t handle);

template <class T> std::shared_ptr<T> find_as(const void* handle, Kind kind) {
    auto object = find_object(reinterpret_cast<uintptr_t>(handle));
    if (!object || object->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
}
inline std::shared_ptr<DcObject> find_dc(HDC dc) {
    return find_as<DcObject>(dc, Kind::DC);
}

std::shared_ptr<Object> stock_object(int index);
std::shared_ptr<BitmapObject> default_bitmap();
std::shared_ptr<FontObject> make_font(const LOGFONTW& logfont); // gdi_font.cpp

// ---- Colours and pixels -----------------------------------------------------------------------------
// Opaque pixel -> COLORREF (the inverse of MvPixelFromColor).
constexpr COLORREF color_from_pixel(uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

// Fills the part of the device rectangle r that lies in the DC's visible region.
void fill_device_rect(DcObject& dc, const RECT& r, uint32_t pixel);
// Resolves a brush argument: a brush handle, or a system colour index + 1. Null when invalid.
std::shared_ptr<BrushObject> resolve_brush(HBRUSH brush);

inline HGDIOBJ to_handle(uintptr_t h) {
    return reinterpret_cast<HGDIOBJ>(h);
}

} // namespace mv::gdi
