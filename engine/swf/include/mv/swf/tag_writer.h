// Writing SWF movies tag by tag, from the engine's own model types.
//
//   mv::swf::MovieWriter movie(8, {0, 550 * 20, 0, 400 * 20}, 12.0);
//   movie.set_background_color({255, 255, 255});
//   movie.define_shape(mv::swf::ShapeBuilder(1).fill_rect(...).build());
//   movie.place_object({.depth = 1, .character = 1});   // see PlaceObject for the fields
//   movie.show_frame();
//   std::vector<std::uint8_t> swf = movie.finish(mv::swf::Compression::zlib);
//
// Sprites are written into a SpriteWriter and handed to MovieWriter::define_sprite. Invalid input
// (a value that does not fit its field, a style the shape version cannot hold) throws
// std::invalid_argument: this is an authoring tool, and a silently wrong fixture helps nobody.
#pragma once

#include "mv/swf/bit_writer.h"
#include "mv/swf/button.h"
#include "mv/swf/font.h"
#include "mv/swf/movie.h"
#include "mv/swf/static_text.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace mv::swf {

// Control tags, shared by the main timeline and sprites.
class TimelineWriter {
  public:
    void place_object(const PlaceObject& place);
    void remove_object(const RemoveObject& remove);
    void frame_label(std::string_view name, bool named_anchor = false);
    void set_background_color(Rgba color);
    void do_action(std::span<const std::uint8_t> actions); // AVM1 bytes, ending with the 0 action
    void raw_tag(std::uint16_t code, std::span<const std::uint8_t> body);
    void control_tag(const ControlTag& tag);
    void show_frame();
    void frame(const Frame& frame); // its control tags, then ShowFrame

    std::uint16_t frames_shown() const { return m_frames; }

  protected:
    void tag(TagCode code, std::span<const std::uint8_t> body);
    void tag(TagCode code, BitWriter& body) { tag(code, body.data()); }

    BitWriter m_tags;
    std::uint16_t m_frames = 0;
};

class SpriteWriter : public TimelineWriter {
  public:
    const std::vector<std::uint8_t>& body() const { return m_tags.data(); }
};

class MovieWriter : public TimelineWriter {
  public:
    MovieWriter(std::uint8_t version, Rect frame_size, double frames_per_second);

    void define_shape(const Shape& shape); // DefineShape<shape.version>
    void define_morph_shape(const MorphShape& morph);
    void define_sprite(CharacterId id, const SpriteWriter& sprite);
    void define_sprite(const Sprite& sprite);

    // Bitmaps. Pixels are premultiplied 0xAARRGGBB, as in Bitmap. Lossless version 1 drops alpha.
    void define_bits_lossless(const Bitmap& bitmap, int version);
    // The raw form, for any format (3 colour-mapped, 4 15-bit, 5 32-bit): `uncompressed` is the colour
    // table (if any) and the padded rows, exactly as stored before compression.
    void define_bits_lossless_data(CharacterId id, int version, std::uint8_t format, std::uint16_t width,
                                   std::uint16_t height, std::optional<std::uint8_t> color_table_size,
                                   std::span<const std::uint8_t> uncompressed);
    void jpeg_tables(std::span<const std::uint8_t> tables);
    void define_bits(CharacterId id, std::span<const std::uint8_t> jpeg);
    void define_bits_jpeg2(CharacterId id, std::span<const std::uint8_t> image); // JPEG, PNG or GIF
    // JPEG3/JPEG4: `alpha`, one byte per pixel, is compressed here; empty means none.
    void define_bits_jpeg3(CharacterId id, std::span<const std::uint8_t> image,
                           std::span<const std::uint8_t> alpha);
    void define_bits_jpeg4(CharacterId id, std::span<const std::uint8_t> image,
                           std::span<const std::uint8_t> alpha, double deblocking = 0);

    // Fonts and static text. DefineFont (`code` define_font) keeps only the outlines; DefineFont2 and
    // DefineFont3 the name, style, codes and, with `font.has_layout`, the layout (no kerning).
    void define_font(const Font& font, TagCode code);
    // DefineFontInfo or DefineFontInfo2 for a DefineFont: the name, style and codes of `font`.
    void define_font_info(const Font& font, TagCode code);
    // DefineText (RGB colours) or DefineText2. Records are written with every field they carry, x as
    // their first glyph's.
    void define_text(const StaticTextDefinition& text, TagCode code);

    // DefineButton2 (see write_button2).
    void define_button2(const ButtonDefinition& button);

    void do_init_action(CharacterId sprite, std::span<const std::uint8_t> actions);

    // Adds the End tag and the header. The header's frame count is the number of ShowFrames unless
    // `frame_count` says otherwise.
    std::vector<std::uint8_t> finish(Compression compression = Compression::none,
                                     std::optional<std::uint16_t> frame_count = std::nullopt);

  private:
    std::uint8_t m_version;
    Rect m_frame_size;
    std::uint16_t m_frame_rate;
};

// Record writers, shared with tools that build tag bodies by hand.
void write_rect(BitWriter& out, const Rect& rect);
void write_matrix(BitWriter& out, const Matrix& matrix);
void write_color_transform(BitWriter& out, const ColorTransform& cx, bool with_alpha);
void write_rgb(BitWriter& out, Rgba color);
void write_rgba(BitWriter& out, Rgba color);

// Compression as used in CWS bodies and bitmap data.
std::vector<std::uint8_t> deflate_zlib(std::span<const std::uint8_t> data);

} // namespace mv::swf
