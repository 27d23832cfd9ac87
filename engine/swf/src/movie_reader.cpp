// The container (FWS/CWS/ZWS), the frame header and the tag stream of the main timeline and sprites.
#include "mv/swf/reader.h"

#include "bit_reader.h"
#include "bitmap_reader.h"
#include "compression.h"
#include "control_tag_reader.h"
#include "records.h"
#include "shape_reader.h"

#include <algorithm>

namespace mv::swf {

namespace {

constexpr std::size_t signature_size = 8;

struct Container {
    Header header;
    std::vector<std::uint8_t> body; // everything after the 8-byte signature block, uncompressed
    bool complete = false;          // the body has all the declared bytes
};

// Decompresses at most `limit` body bytes (fewer than declared, when only the frame header is wanted).
Container open_container(std::span<const std::uint8_t> file, const ReadOptions& options, std::size_t limit) {
    if (file.size() < signature_size) throw SwfError("not a SWF file: too short");
    Container c;
    if (file[1] != 'W' || file[2] != 'S') throw SwfError("not a SWF file: bad signature");
    switch (file[0]) {
    case 'F':
        c.header.compression = Compression::none;
        break;
    case 'C':
        c.header.compression = Compression::zlib;
        break;
    case 'Z':
        c.header.compression = Compression::lzma;
        break;
    default:
        throw SwfError("not a SWF file: bad signature");
    }
    c.header.version = file[3];
    c.header.file_length = file[4] | (file[5] << 8) | (file[6] << 16) | (std::uint32_t{file[7]} << 24);
    if (c.header.file_length < signature_size) throw SwfError("declared file length is too small");
    if (c.header.file_length > options.max_file_length) throw SwfError("declared file length is too large");
    std::size_t declared = c.header.file_length - signature_size;
    std::size_t wanted = std::min(declared, limit);
    auto payload = file.subspan(signature_size);

    switch (c.header.compression) {
    case Compression::none:
        c.body.assign(payload.begin(), payload.begin() + std::min(wanted, payload.size()));
        c.complete = c.body.size() == wanted;
        break;
    case Compression::zlib: {
        Decompressed d = inflate_zlib(payload, wanted);
        c.body = std::move(d.data);
        c.complete = c.body.size() == wanted;
        break;
    }
    case Compression::lzma: {
        // 4 bytes of compressed length (not needed: the unpacked size bounds the stream), then the
        // 5 LZMA property bytes and the raw stream.
        if (payload.size() < 4 + 5) throw SwfError("LZMA header is truncated");
        Decompressed d = decompress_swf_lzma(payload.subspan(4), declared);
        c.body = std::move(d.data);
        if (c.body.size() > wanted) c.body.resize(wanted);
        c.complete = c.body.size() == wanted;
        break;
    }
    }
    return c;
}

void read_frame_header(BitReader& in, Header& header) {
    try {
        header.frame_size = read_rect(in);
        header.frame_rate = in.u16();
        header.frame_count = in.u16();
    } catch (const SwfError&) {
        throw SwfError("truncated movie header");
    }
}

struct TagView {
    TagCode code;
    std::span<const std::uint8_t> body;
};

// The next tag header and body; nullopt when the data ends at a tag boundary. Throws when cut short.
std::optional<TagView> next_tag(BitReader& in) {
    if (in.at_end()) return std::nullopt;
    if (in.remaining() < 2) throw SwfError("truncated tag header");
    std::uint16_t code_and_length = in.u16();
    std::uint32_t length = code_and_length & 0x3F;
    if (length == 0x3F) {
        if (in.remaining() < 4) throw SwfError("truncated tag header");
        length = in.u32();
    }
    auto code = static_cast<TagCode>(code_and_length >> 6);
    if (length > in.remaining())
        throw SwfError("tag " + std::to_string(code_and_length >> 6) + " runs past the end of the data");
    return TagView{code, in.bytes(length)};
}

bool is_opaque_definition(TagCode code) {
    switch (code) {
    case TagCode::define_button:
    case TagCode::define_button2:
    case TagCode::define_font:
    case TagCode::define_font2:
    case TagCode::define_font3:
    case TagCode::define_font4:
    case TagCode::define_text:
    case TagCode::define_text2:
    case TagCode::define_edit_text:
    case TagCode::define_sound:
    case TagCode::define_video_stream:
    case TagCode::define_binary_data:
        return true;
    default:
        return false;
    }
}

class MovieReader {
  public:
    MovieReader(Movie& movie, const ReadOptions& options) : m_movie(movie), m_options(options) {}

    // Reads tags into `timeline` up to End or the end of data. Returns false if the data was cut short.
    bool read_timeline(BitReader& in, Timeline& timeline, bool is_sprite) {
        Frame frame;
        bool ended = false, cut = false;
        while (true) {
            std::optional<TagView> tag;
            try {
                tag = next_tag(in);
            } catch (const SwfError& e) {
                warn(e.what());
                cut = true;
                break;
            }
            if (!tag) break;
            if (tag->code == TagCode::end) {
                ended = true;
                break;
            }
            try {
                BitReader body(tag->body);
                read_tag(tag->code, body, timeline, frame, is_sprite);
            } catch (const SwfError& e) {
                warn("tag " + std::to_string(static_cast<int>(tag->code)) + " skipped: " + e.what());
            }
        }
        if (!frame.tags.empty()) {
            timeline.frames.push_back(std::move(frame));
            timeline.last_frame_open = true;
        }
        timeline.ended = ended;
        if (!ended && !cut) warn(is_sprite ? "sprite has no End tag" : "movie has no End tag");
        return !cut;
    }

  private:
    void warn(std::string message) {
        if (m_options.strict) throw SwfError(message);
        m_movie.warnings.push_back(std::move(message));
    }

    void read_tag(TagCode code, BitReader& in, Timeline& timeline, Frame& frame, bool is_sprite) {
        switch (code) {
        case TagCode::show_frame:
            timeline.frames.push_back(std::move(frame));
            frame = {};
            return;
        case TagCode::place_object:
        case TagCode::place_object2:
        case TagCode::place_object3:
            frame.tags.emplace_back(read_place_object(in, code));
            return;
        case TagCode::remove_object:
        case TagCode::remove_object2:
            frame.tags.emplace_back(read_remove_object(in, code));
            return;
        case TagCode::frame_label: {
            FrameLabel label = read_frame_label(in);
            timeline.labels.emplace(label.name, timeline.frames.size()); // the first frame so named wins
            frame.tags.emplace_back(std::move(label));
            return;
        }
        case TagCode::set_background_color: {
            SetBackgroundColor background = read_set_background_color(in);
            if (!is_sprite && !m_movie.background) m_movie.background = background.color;
            frame.tags.emplace_back(background);
            return;
        }
        default:
            break;
        }
        if (is_definition(code)) {
            if (is_sprite) throw SwfError("definition inside a sprite");
            read_definition(code, in);
            return;
        }
        if (code == TagCode::define_scaling_grid) {
            // The character's id, then the grid's centre rectangle.
            CharacterId id = in.u16();
            Rect grid = read_rect(in);
            if (grid.x_min < grid.x_max && grid.y_min < grid.y_max)
                m_movie.scaling_grids.insert_or_assign(id, grid);
            return;
        }
        if (code == TagCode::define_button_cxform) {
            // The button's id, then a colour transform without alpha.
            CharacterId id = in.u16();
            m_movie.button_color_transforms.insert_or_assign(id, read_color_transform(in, false));
            return;
        }
        auto body = in.rest();
        if (code == TagCode::export_assets) read_exports(body);
        if (code == TagCode::import_assets || code == TagCode::import_assets2) read_imports(code, body);
        frame.tags.emplace_back(RawTag{static_cast<std::uint16_t>(code), {body.begin(), body.end()}});
    }

    // ExportAssets: a count, then (character id, name) pairs. A name exported again names the later
    // character, as attachMovie finds it in the reference player; a list cut short keeps the pairs
    // before the cut.
    void read_exports(std::span<const std::uint8_t> body) {
        if (body.size() < 2) return warn("ExportAssets too short");
        std::size_t count = body[0] | body[1] << 8, at = 2;
        for (std::size_t i = 0; i < count; ++i) {
            if (body.size() - at < 3) return warn("ExportAssets cut short");
            auto id = CharacterId(body[at] | body[at + 1] << 8);
            at += 2;
            auto end = std::find(body.begin() + std::ptrdiff_t(at), body.end(), 0);
            if (end == body.end()) return warn("ExportAssets cut short");
            std::string name(body.begin() + std::ptrdiff_t(at), end);
            at = std::size_t(end - body.begin()) + 1;
            m_movie.exports.insert_or_assign(std::move(name), id);
        }
    }

    // ImportAssets: the URL, (ImportAssets2: two reserved bytes), a count, then (id, name) pairs. A list
    // cut short keeps the pairs before the cut.
    void read_imports(TagCode code, std::span<const std::uint8_t> body) {
        auto url_end = std::find(body.begin(), body.end(), 0);
        if (url_end == body.end()) return warn("ImportAssets too short");
        Import import{std::string(body.begin(), url_end), {}};
        std::size_t at = std::size_t(url_end - body.begin()) + 1 + (code == TagCode::import_assets2 ? 2 : 0);
        if (body.size() < at + 2) return warn("ImportAssets too short");
        std::size_t count = body[at] | body[at + 1] << 8;
        at += 2;
        for (std::size_t i = 0; i < count; ++i) {
            if (body.size() - at < 3) {
                warn("ImportAssets cut short");
                break;
            }
            auto id = CharacterId(body[at] | body[at + 1] << 8);
            at += 2;
            auto end = std::find(body.begin() + std::ptrdiff_t(at), body.end(), 0);
            if (end == body.end()) {
                warn("ImportAssets cut short");
                break;
            }
            import.ids.emplace_back(id, std::string(body.begin() + std::ptrdiff_t(at), end));
            at = std::size_t(end - body.begin()) + 1;
        }
        m_movie.imports.push_back(std::move(import));
    }

    static bool is_definition(TagCode code) {
        switch (code) {
        case TagCode::define_shape:
        case TagCode::define_shape2:
        case TagCode::define_shape3:
        case TagCode::define_shape4:
        case TagCode::define_morph_shape:
        case TagCode::define_morph_shape2:
        case TagCode::define_bits:
        case TagCode::define_bits_jpeg2:
        case TagCode::define_bits_jpeg3:
        case TagCode::define_bits_jpeg4:
        case TagCode::define_bits_lossless:
        case TagCode::define_bits_lossless2:
        case TagCode::define_sprite:
        case TagCode::jpeg_tables:
            return true;
        default:
            return is_opaque_definition(code);
        }
    }

    void read_definition(TagCode code, BitReader& in) {
        switch (code) {
        case TagCode::define_shape:
            return define(read_define_shape(in, 1));
        case TagCode::define_shape2:
            return define(read_define_shape(in, 2));
        case TagCode::define_shape3:
            return define(read_define_shape(in, 3));
        case TagCode::define_shape4:
            return define(read_define_shape(in, 4));
        case TagCode::define_morph_shape:
            return define(read_define_morph_shape(in, 1));
        case TagCode::define_morph_shape2:
            return define(read_define_morph_shape(in, 2));
        case TagCode::define_sprite:
            return define(read_sprite(in));
        case TagCode::jpeg_tables:
            if (m_movie.jpeg_tables.empty()) {
                auto body = in.rest();
                m_movie.jpeg_tables.assign(body.begin(), body.end());
            }
            return;
        default:
            break;
        }
        if (is_opaque_definition(code)) {
            OpaqueDefinition def;
            def.code = static_cast<std::uint16_t>(code);
            auto body = in.rest();
            def.data.assign(body.begin(), body.end());
            BitReader id(def.data);
            def.id = id.u16();
            return define(std::move(def));
        }
        define(read_bitmap(in, code, m_movie.jpeg_tables, m_options));
    }

    Sprite read_sprite(BitReader& in) {
        Sprite sprite;
        sprite.id = in.u16();
        sprite.timeline.declared_frame_count = in.u16();
        sprite.timeline.byte_length = in.remaining();
        read_timeline(in, sprite.timeline, true);
        return sprite;
    }

    template <class T> void define(T&& character) {
        CharacterId id = character.id;
        if (!m_movie.dictionary.emplace(id, Character{std::forward<T>(character)}).second)
            warn("character " + std::to_string(id) + " defined twice; the first definition is kept");
    }

    Movie& m_movie;
    const ReadOptions& m_options;
};

} // namespace

Header read_header(std::span<const std::uint8_t> file, const ReadOptions& options) {
    constexpr std::size_t longest_frame_header = 17 + 4; // a RECT of 31-bit fields, rate and count
    Container c = open_container(file, options, longest_frame_header);
    BitReader in(c.body);
    read_frame_header(in, c.header);
    return c.header;
}

Movie read_movie(std::span<const std::uint8_t> file, const ReadOptions& options) {
    Container c = open_container(file, options, SIZE_MAX);
    if (!c.complete && options.strict) throw SwfError("movie data is shorter than its declared length");
    Movie movie;
    movie.header = c.header;
    BitReader in(c.body);
    read_frame_header(in, movie.header);
    movie.timeline.declared_frame_count = movie.header.frame_count;
    MovieReader reader(movie, options);
    bool whole = reader.read_timeline(in, movie.timeline, false);
    movie.truncated = !whole || !c.complete;
    return movie;
}

} // namespace mv::swf
