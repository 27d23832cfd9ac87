#include "mv/swf/image_movie.h"

#include "image/image.h"
#include "mv/swf/shape_builder.h"

#include <cstring>

namespace mv::swf {

namespace {

constexpr CharacterId image_bitmap_id = 1;
constexpr CharacterId image_shape_id = 2;

} // namespace

bool is_image_file(std::span<const std::uint8_t> file) {
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8) return true;
    if (file.size() >= sizeof png && std::memcmp(file.data(), png, sizeof png) == 0) return true;
    return file.size() >= 4 && std::memcmp(file.data(), "GIF8", 4) == 0;
}

Movie read_image_movie(std::span<const std::uint8_t> file, const ReadOptions& options) {
    if (!is_image_file(file)) throw SwfError("not a JPEG, PNG or GIF image");
    image::Image decoded;
    try {
        decoded = image::decode_image(file, {options.max_bitmap_pixels, options.max_bitmap_side});
    } catch (const image::ImageError& e) {
        throw SwfError(e.what());
    }
    const auto width = static_cast<Twips>(decoded.width * twips_per_pixel);
    const auto height = static_cast<Twips>(decoded.height * twips_per_pixel);

    Movie movie;
    movie.header.frame_size = {0, width, 0, height};
    movie.header.file_length = static_cast<std::uint32_t>(file.size());
    Bitmap bitmap;
    bitmap.id = image_bitmap_id;
    bitmap.width = decoded.width;
    bitmap.height = decoded.height;
    bitmap.pixels = std::move(decoded.pixels);
    movie.dictionary.emplace(image_bitmap_id, std::move(bitmap));

    ShapeBuilder builder(image_shape_id);
    FillStyle fill;
    fill.kind = FillKind::clipped_bitmap_hard; // unsmoothed, as the player draws loaded images
    fill.bitmap_id = image_bitmap_id;
    fill.matrix.a = fill.matrix.d = twips_per_pixel;
    builder.rect({0, width, 0, height}, builder.add_fill(fill));
    movie.dictionary.emplace(image_shape_id, builder.build());

    PlaceObject place;
    place.depth = 1;
    place.character = image_shape_id;
    place.matrix = Matrix{};
    movie.timeline.frames.resize(1);
    movie.timeline.frames[0].tags.emplace_back(std::move(place));
    movie.timeline.declared_frame_count = 1;
    return movie;
}

} // namespace mv::swf
