#include "mv/swf/tag_writer.h"

#include "filter_reader.h"
#include "shape_writer.h"

#include <algorithm>
#include <cmath>
#include <lzma.h>
#include <stdexcept>
#include <zlib.h>

namespace mv::swf {

// --- records ---

void write_rect(BitWriter& out, const Rect& r) {
    unsigned bits =
        std::max({signed_bits(r.x_min), signed_bits(r.x_max), signed_bits(r.y_min), signed_bits(r.y_max)});
    out.align();
    out.ub(bits, 5);
    out.sb(r.x_min, bits);
    out.sb(r.x_max, bits);
    out.sb(r.y_min, bits);
    out.sb(r.y_max, bits);
    out.align();
}

void write_matrix(BitWriter& out, const Matrix& m) {
    out.align();
    bool has_scale = m.a != 1 || m.d != 1;
    out.flag(has_scale);
    if (has_scale) {
        std::int32_t a = to_fixed16(m.a), d = to_fixed16(m.d);
        unsigned bits = std::max(signed_bits(a), signed_bits(d));
        out.ub(bits, 5);
        out.sb(a, bits);
        out.sb(d, bits);
    }
    bool has_rotate = m.b != 0 || m.c != 0;
    out.flag(has_rotate);
    if (has_rotate) {
        std::int32_t b = to_fixed16(m.b), c = to_fixed16(m.c);
        unsigned bits = std::max(signed_bits(b), signed_bits(c));
        out.ub(bits, 5);
        out.sb(b, bits);
        out.sb(c, bits);
    }
    auto tx = static_cast<std::int32_t>(std::lround(m.tx)), ty = static_cast<std::int32_t>(std::lround(m.ty));
    unsigned bits = std::max(signed_bits(tx), signed_bits(ty));
    out.ub(bits, 5);
    out.sb(tx, bits);
    out.sb(ty, bits);
    out.align();
}

void write_color_transform(BitWriter& out, const ColorTransform& cx, bool with_alpha) {
    std::int32_t mult[] = {cx.r_mult, cx.g_mult, cx.b_mult, cx.a_mult};
    std::int32_t add[] = {cx.r_add, cx.g_add, cx.b_add, cx.a_add};
    int terms = with_alpha ? 4 : 3;
    bool has_mult = false, has_add = false;
    unsigned bits = 0;
    for (int i = 0; i < terms; ++i) {
        has_mult |= mult[i] != 256;
        has_add |= add[i] != 0;
    }
    for (int i = 0; i < terms; ++i) {
        if (has_mult) bits = std::max(bits, signed_bits(mult[i]));
        if (has_add) bits = std::max(bits, signed_bits(add[i]));
    }
    out.align();
    out.flag(has_add);
    out.flag(has_mult);
    out.ub(bits, 4);
    if (has_mult)
        for (int i = 0; i < terms; ++i)
            out.sb(mult[i], bits);
    if (has_add)
        for (int i = 0; i < terms; ++i)
            out.sb(add[i], bits);
    out.align();
}

void write_rgb(BitWriter& out, Rgba c) {
    out.u8(c.r);
    out.u8(c.g);
    out.u8(c.b);
}

void write_rgba(BitWriter& out, Rgba c) {
    write_rgb(out, c);
    out.u8(c.a);
}

std::vector<std::uint8_t> deflate_zlib(std::span<const std::uint8_t> data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) !=
        Z_OK)
        throw std::runtime_error("zlib compression failed");
    out.resize(size);
    return out;
}

namespace {

// ZWS body: compressed length (u32), the 5 LZMA property bytes, the raw stream. liblzma's .lzma
// encoder writes properties, an 8-byte size and the stream; the size is dropped.
std::vector<std::uint8_t> compress_swf_lzma(std::span<const std::uint8_t> data) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 6)) throw std::runtime_error("LZMA preset unavailable");
    // A dictionary no larger than the data: readers allocate what the properties ask for.
    while (options.dict_size / 2 >= std::max<std::size_t>(data.size(), LZMA_DICT_SIZE_MIN))
        options.dict_size /= 2;
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&strm, &options) != LZMA_OK) throw std::runtime_error("LZMA encoder unavailable");
    std::vector<std::uint8_t> encoded(data.size() + data.size() / 2 + 1024);
    strm.next_in = data.data();
    strm.avail_in = data.size();
    strm.next_out = encoded.data();
    strm.avail_out = encoded.size();
    lzma_ret rc = lzma_code(&strm, LZMA_FINISH);
    std::size_t produced = strm.total_out;
    lzma_end(&strm);
    if (rc != LZMA_STREAM_END || produced < 13) throw std::runtime_error("LZMA compression failed");
    BitWriter out;
    out.u32(static_cast<std::uint32_t>(produced - 13));
    out.bytes(std::span(encoded).subspan(0, 5));
    out.bytes(std::span(encoded).subspan(13, produced - 13));
    return out.data();
}

} // namespace

// --- control tags ---

void TimelineWriter::tag(TagCode code, std::span<const std::uint8_t> body) {
    auto raw = static_cast<std::uint16_t>(code);
    if (raw > 0x3FF) throw std::invalid_argument("tag code out of range");
    // Long headers for 63+ bytes, and always for bitmaps, whose readers in the wild expect them.
    bool long_form = body.size() >= 0x3F || code == TagCode::define_bits_lossless ||
                     code == TagCode::define_bits_lossless2 || code == TagCode::define_bits_jpeg2 ||
                     code == TagCode::define_bits_jpeg3 || code == TagCode::define_bits_jpeg4 ||
                     code == TagCode::define_bits;
    if (long_form) {
        if (body.size() > 0xFFFFFFFFu) throw std::invalid_argument("tag too long");
        m_tags.u16(static_cast<std::uint16_t>(raw << 6 | 0x3F));
        m_tags.u32(static_cast<std::uint32_t>(body.size()));
    } else {
        m_tags.u16(static_cast<std::uint16_t>(raw << 6 | body.size()));
    }
    m_tags.bytes(body);
}

void TimelineWriter::place_object(const PlaceObject& place) {
    BitWriter out;
    if (place.version == 1) {
        if (!place.character) throw std::invalid_argument("PlaceObject needs a character");
        out.u16(*place.character);
        out.u16(place.depth);
        write_matrix(out, place.matrix.value_or(Matrix{}));
        if (place.color_transform) write_color_transform(out, *place.color_transform, false);
        return tag(TagCode::place_object, out);
    }
    bool v3 = place.version == 3;
    std::uint8_t flags = static_cast<std::uint8_t>(
        (place.clip_actions.empty() ? 0 : 0x80) | (place.clip_depth ? 0x40 : 0) | (place.name ? 0x20 : 0) |
        (place.ratio ? 0x10 : 0) | (place.color_transform ? 0x08 : 0) | (place.matrix ? 0x04 : 0) |
        (place.character ? 0x02 : 0) | (place.move ? 0x01 : 0));
    std::uint8_t flags3 =
        static_cast<std::uint8_t>((place.background_color ? 0x40 : 0) | (place.visible ? 0x20 : 0) |
                                  (place.class_name ? 0x08 : 0) | (place.cache_as_bitmap ? 0x04 : 0) |
                                  (place.blend_mode ? 0x02 : 0) | (place.filters.empty() ? 0 : 0x01));
    if (!v3 && flags3) throw std::invalid_argument("PlaceObject2 cannot hold PlaceObject3 fields");
    out.u8(flags);
    if (v3) out.u8(flags3);
    out.u16(place.depth);
    if (place.class_name) out.string(*place.class_name);
    if (place.character) out.u16(*place.character);
    if (place.matrix) write_matrix(out, *place.matrix);
    if (place.color_transform) write_color_transform(out, *place.color_transform, true);
    if (place.ratio) out.u16(*place.ratio);
    if (place.name) out.string(*place.name);
    if (place.clip_depth) out.u16(*place.clip_depth);
    if (!place.filters.empty()) write_filter_list(out, place.filters);
    if (place.blend_mode) out.u8(static_cast<std::uint8_t>(*place.blend_mode));
    if (place.cache_as_bitmap) out.u8(*place.cache_as_bitmap ? 1 : 0);
    if (place.visible) out.u8(*place.visible ? 1 : 0);
    if (place.background_color) write_rgba(out, *place.background_color);
    if (!place.clip_actions.empty()) out.bytes(place.clip_actions);
    tag(v3 ? TagCode::place_object3 : TagCode::place_object2, out);
}

void TimelineWriter::remove_object(const RemoveObject& remove) {
    BitWriter out;
    if (remove.version == 1) {
        out.u16(remove.character.value_or(0));
        out.u16(remove.depth);
        return tag(TagCode::remove_object, out);
    }
    out.u16(remove.depth);
    tag(TagCode::remove_object2, out);
}

void TimelineWriter::frame_label(std::string_view name, bool named_anchor) {
    BitWriter out;
    out.string(name);
    if (named_anchor) out.u8(1);
    tag(TagCode::frame_label, out);
}

void TimelineWriter::set_background_color(Rgba color) {
    BitWriter out;
    write_rgb(out, color);
    tag(TagCode::set_background_color, out);
}

void TimelineWriter::do_action(std::span<const std::uint8_t> actions) {
    tag(TagCode::do_action, actions);
}

void TimelineWriter::raw_tag(std::uint16_t code, std::span<const std::uint8_t> body) {
    tag(static_cast<TagCode>(code), body);
}

void TimelineWriter::control_tag(const ControlTag& control) {
    if (auto* place = std::get_if<PlaceObject>(&control)) return place_object(*place);
    if (auto* remove = std::get_if<RemoveObject>(&control)) return remove_object(*remove);
    if (auto* label = std::get_if<FrameLabel>(&control)) return frame_label(label->name, label->named_anchor);
    if (auto* background = std::get_if<SetBackgroundColor>(&control))
        return set_background_color(background->color);
    auto& raw = std::get<RawTag>(control);
    raw_tag(raw.code, raw.data);
}

void TimelineWriter::show_frame() {
    tag(TagCode::show_frame, std::span<const std::uint8_t>{});
    ++m_frames;
}

void TimelineWriter::frame(const Frame& frame) {
    for (const ControlTag& control : frame.tags)
        control_tag(control);
    show_frame();
}

// --- movie ---

MovieWriter::MovieWriter(std::uint8_t version, Rect frame_size, double frames_per_second)
    : m_version(version), m_frame_size(frame_size),
      m_frame_rate(
          static_cast<std::uint16_t>(std::clamp(std::lround(frames_per_second * 256), 0L, 0xFFFFL))) {}

void MovieWriter::define_shape(const Shape& shape) {
    static constexpr TagCode codes[] = {TagCode::define_shape, TagCode::define_shape2, TagCode::define_shape3,
                                        TagCode::define_shape4};
    BitWriter out;
    write_define_shape_body(out, shape);
    tag(codes[shape.version - 1], out);
}

void MovieWriter::define_morph_shape(const MorphShape& morph) {
    BitWriter out;
    write_define_morph_shape_body(out, morph);
    tag(morph.version == 1 ? TagCode::define_morph_shape : TagCode::define_morph_shape2, out);
}

void MovieWriter::define_sprite(CharacterId id, const SpriteWriter& sprite) {
    BitWriter out;
    out.u16(id);
    out.u16(sprite.frames_shown());
    out.bytes(sprite.body());
    out.u16(0); // End
    tag(TagCode::define_sprite, out);
}

void MovieWriter::define_sprite(const Sprite& sprite) {
    SpriteWriter writer;
    for (const Frame& frame : sprite.timeline.frames)
        writer.frame(frame);
    define_sprite(sprite.id, writer);
}

void MovieWriter::define_bits_lossless(const Bitmap& bitmap, int version) {
    if (bitmap.pixels.size() != std::size_t{bitmap.width} * bitmap.height)
        throw std::invalid_argument("bitmap pixel count does not match its size");
    if (bitmap.width > 0xFFFF || bitmap.height > 0xFFFF) throw std::invalid_argument("bitmap too large");
    std::vector<std::uint8_t> data;
    data.reserve(bitmap.pixels.size() * 4);
    for (std::uint32_t p : bitmap.pixels) {
        data.push_back(version == 2 ? static_cast<std::uint8_t>(p >> 24) : 0);
        data.push_back(static_cast<std::uint8_t>(p >> 16));
        data.push_back(static_cast<std::uint8_t>(p >> 8));
        data.push_back(static_cast<std::uint8_t>(p));
    }
    define_bits_lossless_data(bitmap.id, version, 5, static_cast<std::uint16_t>(bitmap.width),
                              static_cast<std::uint16_t>(bitmap.height), std::nullopt, data);
}

void MovieWriter::define_bits_lossless_data(CharacterId id, int version, std::uint8_t format,
                                            std::uint16_t width, std::uint16_t height,
                                            std::optional<std::uint8_t> color_table_size,
                                            std::span<const std::uint8_t> uncompressed) {
    BitWriter out;
    out.u16(id);
    out.u8(format);
    out.u16(width);
    out.u16(height);
    if (format == 3) out.u8(color_table_size.value_or(0));
    out.bytes(deflate_zlib(uncompressed));
    tag(version == 2 ? TagCode::define_bits_lossless2 : TagCode::define_bits_lossless, out);
}

void MovieWriter::jpeg_tables(std::span<const std::uint8_t> tables) {
    tag(TagCode::jpeg_tables, tables);
}

void MovieWriter::define_bits(CharacterId id, std::span<const std::uint8_t> jpeg) {
    BitWriter out;
    out.u16(id);
    out.bytes(jpeg);
    tag(TagCode::define_bits, out);
}

void MovieWriter::define_bits_jpeg2(CharacterId id, std::span<const std::uint8_t> image) {
    BitWriter out;
    out.u16(id);
    out.bytes(image);
    tag(TagCode::define_bits_jpeg2, out);
}

void MovieWriter::define_bits_jpeg3(CharacterId id, std::span<const std::uint8_t> image,
                                    std::span<const std::uint8_t> alpha) {
    BitWriter out;
    out.u16(id);
    out.u32(static_cast<std::uint32_t>(image.size()));
    out.bytes(image);
    if (!alpha.empty()) out.bytes(deflate_zlib(alpha));
    tag(TagCode::define_bits_jpeg3, out);
}

void MovieWriter::define_bits_jpeg4(CharacterId id, std::span<const std::uint8_t> image,
                                    std::span<const std::uint8_t> alpha, double deblocking) {
    BitWriter out;
    out.u16(id);
    out.u32(static_cast<std::uint32_t>(image.size()));
    out.u16(static_cast<std::uint16_t>(std::lround(std::clamp(deblocking, 0.0, 255.0) * 256)));
    out.bytes(image);
    if (!alpha.empty()) out.bytes(deflate_zlib(alpha));
    tag(TagCode::define_bits_jpeg4, out);
}

namespace {

// Glyph shapes after an offset table of `wide` entries, each offset from the table's start; the
// offset after the last glyph comes too when `with_end` (DefineFont2's code table offset).
void write_glyph_table(BitWriter& out, const std::vector<Glyph>& glyphs, bool wide, bool with_end) {
    std::vector<std::vector<std::uint8_t>> shapes;
    for (const Glyph& glyph : glyphs) {
        BitWriter shape;
        write_glyph_records(shape, glyph.records);
        shapes.push_back(shape.data());
    }
    std::size_t entries = glyphs.size() + (with_end ? 1 : 0);
    std::size_t offset = entries * (wide ? 4 : 2);
    for (std::size_t i = 0; i < entries; ++i) {
        if (!wide && offset > 0xFFFF) throw std::invalid_argument("font too large for 16-bit offsets");
        wide ? out.u32(std::uint32_t(offset)) : out.u16(std::uint16_t(offset));
        if (i < shapes.size()) offset += shapes[i].size();
    }
    for (const auto& shape : shapes)
        out.bytes(shape);
}

std::uint8_t font_info_flags(const Font& font) {
    return std::uint8_t((font.italic ? 0x04 : 0) | (font.bold ? 0x02 : 0) | 0x01); // wide codes
}

} // namespace

void MovieWriter::define_font(const Font& font, TagCode code) {
    BitWriter out;
    out.u16(font.id);
    if (code == TagCode::define_font) {
        if (font.glyphs.empty()) throw std::invalid_argument("DefineFont needs a glyph");
        write_glyph_table(out, font.glyphs, false, false);
        return tag(code, out);
    }
    if (code != TagCode::define_font2 && code != TagCode::define_font3)
        throw std::invalid_argument("not a font tag");
    if (font.name.size() > 255) throw std::invalid_argument("font name too long");
    out.u8(std::uint8_t((font.has_layout ? 0x80 : 0) | 0x08 | 0x04 | (font.italic ? 0x02 : 0) |
                        (font.bold ? 0x01 : 0)));
    out.u8(0); // language
    out.u8(std::uint8_t(font.name.size()));
    out.bytes({reinterpret_cast<const std::uint8_t*>(font.name.data()), font.name.size()});
    out.u16(std::uint16_t(font.glyphs.size()));
    if (!font.glyphs.empty()) write_glyph_table(out, font.glyphs, true, true);
    for (const Glyph& glyph : font.glyphs)
        out.u16(std::uint16_t(glyph.code));
    if (font.has_layout) {
        out.u16(std::uint16_t(font.ascent));
        out.u16(std::uint16_t(font.descent));
        out.s16(std::int16_t(font.leading));
        for (const Glyph& glyph : font.glyphs)
            out.s16(std::int16_t(std::lround(glyph.advance)));
        for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
            write_rect(out, {});
            out.align();
        }
        out.u16(0); // no kerning
    }
    tag(code, out);
}

void MovieWriter::define_font_info(const Font& font, TagCode code) {
    if (code != TagCode::define_font_info && code != TagCode::define_font_info2)
        throw std::invalid_argument("not a font info tag");
    if (font.name.size() > 255) throw std::invalid_argument("font name too long");
    BitWriter out;
    out.u16(font.id);
    out.u8(std::uint8_t(font.name.size()));
    out.bytes({reinterpret_cast<const std::uint8_t*>(font.name.data()), font.name.size()});
    out.u8(font_info_flags(font));
    if (code == TagCode::define_font_info2) out.u8(1); // language: Latin
    for (const Glyph& glyph : font.glyphs)
        out.u16(std::uint16_t(glyph.code));
    tag(code, out);
}

void MovieWriter::define_text(const StaticTextDefinition& text, TagCode code) {
    if (code != TagCode::define_text && code != TagCode::define_text2)
        throw std::invalid_argument("not a text tag");
    unsigned glyph_bits = 1, advance_bits = 1;
    for (const TextRecord& record : text.records) {
        if (record.glyphs.size() > 255) throw std::invalid_argument("text record of more than 255 glyphs");
        for (const TextGlyph& glyph : record.glyphs) {
            glyph_bits = std::max(glyph_bits, unsigned_bits(glyph.index));
            advance_bits = std::max(advance_bits, signed_bits(glyph.advance));
        }
    }
    BitWriter out;
    out.u16(text.id);
    write_rect(out, text.bounds);
    out.align();
    write_matrix(out, text.matrix);
    out.align();
    out.u8(std::uint8_t(glyph_bits));
    out.u8(std::uint8_t(advance_bits));
    for (const TextRecord& record : text.records) {
        out.u8(0x80 | 0x08 | 0x04 | 0x02 | 0x01); // font, colour, y and x offsets
        out.u16(record.font);
        code == TagCode::define_text2 ? write_rgba(out, record.color) : write_rgb(out, record.color);
        out.s16(std::int16_t(record.glyphs.empty() ? 0 : record.glyphs.front().x));
        out.s16(std::int16_t(record.y));
        out.u16(record.height);
        out.u8(std::uint8_t(record.glyphs.size()));
        for (const TextGlyph& glyph : record.glyphs) {
            out.ub(glyph.index, glyph_bits);
            out.sb(glyph.advance, advance_bits);
        }
        out.align();
    }
    out.u8(0);
    tag(code, out);
}

void MovieWriter::do_init_action(CharacterId sprite, std::span<const std::uint8_t> actions) {
    BitWriter out;
    out.u16(sprite);
    out.bytes(actions);
    tag(TagCode::do_init_action, out);
}

std::vector<std::uint8_t> MovieWriter::finish(Compression compression,
                                              std::optional<std::uint16_t> frame_count) {
    BitWriter body;
    write_rect(body, m_frame_size);
    body.u16(m_frame_rate);
    body.u16(frame_count.value_or(m_frames));
    body.bytes(m_tags.data());
    body.u16(0); // End

    std::uint64_t length = 8 + body.size();
    if (length > 0xFFFFFFFFu) throw std::invalid_argument("movie too large");
    BitWriter file;
    file.u8(compression == Compression::none ? 'F' : compression == Compression::zlib ? 'C' : 'Z');
    file.u8('W');
    file.u8('S');
    file.u8(m_version);
    file.u32(static_cast<std::uint32_t>(length));
    switch (compression) {
    case Compression::none:
        file.bytes(body.data());
        break;
    case Compression::zlib:
        file.bytes(deflate_zlib(body.data()));
        break;
    case Compression::lzma:
        file.bytes(compress_swf_lzma(body.data()));
        break;
    }
    return file.data();
}

} // namespace mv::swf
