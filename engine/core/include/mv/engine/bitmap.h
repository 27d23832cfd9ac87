#pragma once
// A bitmap character placed on a timeline by itself, or a script's BitmapData attached to a clip
// (attachBitmap).

#include "mv/engine/display_object.h"
#include "mv/engine/display_visitor.h"

#include <cstdint>
#include <memory>

namespace mv::engine {

// The pixels a BitmapData lends the bitmaps attached to it: premultiplied ARGB32 rows, shared, so that
// its later changes show. No pixels once it is disposed.
class BitmapPixels {
  public:
    virtual ~BitmapPixels() = default;
    virtual const std::uint32_t* pixels() const = 0; // null when disposed
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual int stride() const = 0;            // bytes from one row to the next
    virtual std::uint64_t version() const = 0; // moves on with every change of the pixels
};

class Bitmap final : public DisplayObject {
  public:
    explicit Bitmap(swf::CharacterId id) : DisplayObject(DisplayKind::bitmap, id) {}
    void accept(DisplayVisitor& visitor) const override { visitor.visit(*this); }

    // Set for attached BitmapData: shown a pixel to a stage pixel from the object's origin.
    std::shared_ptr<const BitmapPixels> attached;
    bool smoothing = false;
};

} // namespace mv::engine
