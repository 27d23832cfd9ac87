#include "mv/content/movie_content.h"

#include <algorithm>
#include <map>
#include <string>

namespace mv::content {
namespace {

using swf::TagCode;

struct TagKind {
    TagCode code;
    std::string_view name;
    std::string_view family;
    Handling handling;
};

constexpr Handling played = Handling::played;
constexpr Handling no_effect = Handling::no_effect;
constexpr Handling skipped = Handling::skipped;

// Every tag code the format defines, with what the engine does with it today.
constexpr TagKind k_kinds[] = {
    {TagCode::end, "End", "structure", played},
    {TagCode::show_frame, "ShowFrame", "structure", played},
    {TagCode::define_shape, "DefineShape", "shapes", played},
    {TagCode::place_object, "PlaceObject", "display list", played},
    {TagCode::remove_object, "RemoveObject", "display list", played},
    {TagCode::define_bits, "DefineBits", "bitmaps", played},
    {TagCode::define_button, "DefineButton", "buttons", played},
    {TagCode::jpeg_tables, "JPEGTables", "bitmaps", played},
    {TagCode::set_background_color, "SetBackgroundColor", "display list", played},
    {TagCode::define_font, "DefineFont", "text", played},
    {TagCode::define_text, "DefineText", "text", played},
    {TagCode::do_action, "DoAction", "ActionScript", played},
    {TagCode::define_font_info, "DefineFontInfo", "text", played},
    {TagCode::define_sound, "DefineSound", "sound", played},
    {TagCode::start_sound, "StartSound", "sound", played},
    {TagCode::define_button_sound, "DefineButtonSound", "buttons", played},
    {TagCode::sound_stream_head, "SoundStreamHead", "sound", played},
    {TagCode::sound_stream_block, "SoundStreamBlock", "sound", played},
    {TagCode::define_bits_lossless, "DefineBitsLossless", "bitmaps", played},
    {TagCode::define_bits_jpeg2, "DefineBitsJPEG2", "bitmaps", played},
    {TagCode::define_shape2, "DefineShape2", "shapes", played},
    {TagCode::define_button_cxform, "DefineButtonCxform", "buttons", played},
    {TagCode::protect, "Protect", "authoring", no_effect},
    {TagCode::place_object2, "PlaceObject2", "display list", played},
    {TagCode::remove_object2, "RemoveObject2", "display list", played},
    {TagCode::define_shape3, "DefineShape3", "shapes", played},
    {TagCode::define_text2, "DefineText2", "text", played},
    {TagCode::define_button2, "DefineButton2", "buttons", played},
    {TagCode::define_bits_jpeg3, "DefineBitsJPEG3", "bitmaps", played},
    {TagCode::define_bits_lossless2, "DefineBitsLossless2", "bitmaps", played},
    {TagCode::define_edit_text, "DefineEditText", "text", played},
    {TagCode::define_sprite, "DefineSprite", "movie clips", played},
    {TagCode::product_info, "ProductInfo", "authoring", no_effect},
    {TagCode::frame_label, "FrameLabel", "display list", played},
    {TagCode::sound_stream_head2, "SoundStreamHead2", "sound", played},
    {TagCode::define_morph_shape, "DefineMorphShape", "shapes", played},
    {TagCode::define_font2, "DefineFont2", "text", played},
    {TagCode::export_assets, "ExportAssets", "shared libraries", played},
    {TagCode::import_assets, "ImportAssets", "shared libraries", played},
    {TagCode::enable_debugger, "EnableDebugger", "authoring", no_effect},
    {TagCode::do_init_action, "DoInitAction", "ActionScript", played},
    {TagCode::define_video_stream, "DefineVideoStream", "video", played},
    {TagCode::video_frame, "VideoFrame", "video", played},
    {TagCode::define_font_info2, "DefineFontInfo2", "text", played},
    {static_cast<TagCode>(63), "DebugID", "authoring", no_effect},
    {TagCode::enable_debugger2, "EnableDebugger2", "authoring", no_effect},
    {TagCode::script_limits, "ScriptLimits", "authoring", no_effect},
    {TagCode::set_tab_index, "SetTabIndex", "keyboard focus", skipped},
    {TagCode::file_attributes, "FileAttributes", "authoring", no_effect},
    {TagCode::place_object3, "PlaceObject3", "display list", played},
    {TagCode::import_assets2, "ImportAssets2", "shared libraries", played},
    {static_cast<TagCode>(72), "DoABC (tag 72)", "ActionScript 3", skipped},
    {TagCode::define_font_align_zones, "DefineFontAlignZones", "text", no_effect},
    {TagCode::csm_text_settings, "CSMTextSettings", "text", no_effect},
    {TagCode::define_font3, "DefineFont3", "text", played},
    {TagCode::symbol_class, "SymbolClass", "ActionScript 3", skipped},
    {TagCode::metadata, "Metadata", "authoring", no_effect},
    {TagCode::define_scaling_grid, "DefineScalingGrid", "scaling grids", played},
    {TagCode::do_abc, "DoABC", "ActionScript 3", skipped},
    {TagCode::define_shape4, "DefineShape4", "shapes", played},
    {TagCode::define_morph_shape2, "DefineMorphShape2", "shapes", played},
    {TagCode::define_scene_and_frame_label_data, "DefineSceneAndFrameLabelData", "ActionScript 3", no_effect},
    {TagCode::define_binary_data, "DefineBinaryData", "binary data", skipped},
    {TagCode::define_font_name, "DefineFontName", "text", no_effect},
    {TagCode::start_sound2, "StartSound2", "sound", played},
    {TagCode::define_bits_jpeg4, "DefineBitsJPEG4", "bitmaps", played},
    {TagCode::define_font4, "DefineFont4", "text", skipped},
};

// The reader decodes every bitmap tag into one model type, so they are counted together.
constexpr int k_bitmap_code = -1;

// FileAttributes' first byte: bit 3 marks an ActionScript 3 movie.
constexpr std::uint8_t k_actionscript3_flag = 0x08;

bool is_actionscript3_bytecode(std::uint16_t code) {
    return code == 72 || code == static_cast<std::uint16_t>(TagCode::do_abc);
}

class Counter {
  public:
    void count(int code) { ++m_counts[code]; }

    void timeline(const swf::Timeline& timeline, bool& actionscript3) {
        for (const swf::Frame& frame : timeline.frames)
            for (const swf::ControlTag& tag : frame.tags)
                control_tag(tag, actionscript3);
    }

    std::vector<TagUse> uses() const {
        std::vector<TagUse> uses;
        for (const auto& [code, count] : m_counts) {
            TagUse use = describe_tag(code);
            use.count = count;
            uses.push_back(use);
        }
        return uses;
    }

  private:
    void control_tag(const swf::ControlTag& tag, bool& actionscript3) {
        if (const auto* place = std::get_if<swf::PlaceObject>(&tag)) {
            const TagCode code = place->version == 1   ? TagCode::place_object
                                 : place->version == 3 ? TagCode::place_object3
                                                       : TagCode::place_object2;
            count(static_cast<int>(code));
        } else if (const auto* remove = std::get_if<swf::RemoveObject>(&tag)) {
            count(static_cast<int>(remove->version == 1 ? TagCode::remove_object : TagCode::remove_object2));
        } else if (std::holds_alternative<swf::SetBackgroundColor>(tag)) {
            count(static_cast<int>(TagCode::set_background_color));
        } else if (std::holds_alternative<swf::FrameLabel>(tag)) {
            count(static_cast<int>(TagCode::frame_label));
        } else if (const auto* raw = std::get_if<swf::RawTag>(&tag)) {
            count(raw->code);
            if (is_actionscript3_bytecode(raw->code)) actionscript3 = true;
            if (raw->tag() == TagCode::file_attributes && !raw->data.empty() &&
                (raw->data[0] & k_actionscript3_flag))
                actionscript3 = true;
        }
    }

    std::map<int, std::size_t> m_counts;
};

int shape_code(int version) {
    switch (version) {
    case 1:
        return static_cast<int>(TagCode::define_shape);
    case 2:
        return static_cast<int>(TagCode::define_shape2);
    case 3:
        return static_cast<int>(TagCode::define_shape3);
    default:
        return static_cast<int>(TagCode::define_shape4);
    }
}

std::string count_text(std::size_t count, std::string_view name) {
    return std::to_string(count) + " " + std::string(name);
}

const char* compression_name(swf::Compression compression) {
    switch (compression) {
    case swf::Compression::zlib:
        return "zlib";
    case swf::Compression::lzma:
        return "LZMA";
    case swf::Compression::none:
        break;
    }
    return "uncompressed";
}

std::string number_text(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

} // namespace

TagUse describe_tag(int code) {
    if (code == k_bitmap_code) return {k_bitmap_code, "DefineBits*", "bitmaps", played, 0};
    for (const TagKind& kind : k_kinds)
        if (static_cast<int>(kind.code) == code) return {code, kind.name, kind.family, kind.handling, 0};
    return {code, {}, "unknown tags", skipped, 0};
}

std::string_view handling_name(Handling handling) {
    switch (handling) {
    case Handling::played:
        return "played";
    case Handling::no_effect:
        return "no effect";
    case Handling::skipped:
        break;
    }
    return "skipped";
}

MovieContent survey(const swf::Movie& movie) {
    MovieContent content;
    content.header = movie.header;
    content.frames_read = movie.timeline.frames.size();
    content.truncated = movie.truncated;
    content.reader_warnings = movie.warnings;

    Counter counter;
    if (!movie.jpeg_tables.empty()) counter.count(static_cast<int>(TagCode::jpeg_tables));
    for (const auto& [id, character] : movie.dictionary) {
        if (const auto* shape = std::get_if<swf::Shape>(&character)) {
            counter.count(shape_code(shape->version));
        } else if (const auto* morph = std::get_if<swf::MorphShape>(&character)) {
            counter.count(static_cast<int>(morph->version == 1 ? TagCode::define_morph_shape
                                                               : TagCode::define_morph_shape2));
        } else if (std::holds_alternative<swf::Bitmap>(character)) {
            counter.count(k_bitmap_code);
        } else if (const auto* sprite = std::get_if<swf::Sprite>(&character)) {
            counter.count(static_cast<int>(TagCode::define_sprite));
            counter.timeline(sprite->timeline, content.actionscript3);
        } else if (const auto* opaque = std::get_if<swf::OpaqueDefinition>(&character)) {
            counter.count(opaque->code);
        }
    }
    counter.timeline(movie.timeline, content.actionscript3);
    content.tags = counter.uses();
    return content;
}

std::vector<std::string> playback_warnings(const MovieContent& content) {
    std::vector<std::string> lines;
    if (content.actionscript3)
        lines.push_back("an ActionScript 3 movie: the engine plays ActionScript 1 and 2 only, so its scripts "
                        "do not run");
    // Families in the order they first appear in the tag table, each with its tags.
    std::vector<std::pair<std::string_view, std::string>> families;
    for (const TagUse& use : content.tags) {
        if (use.handling != Handling::skipped) continue;
        const std::string tag = use.name.empty() ? "tag " + std::to_string(use.code) : std::string(use.name);
        auto family = std::find_if(families.begin(), families.end(),
                                   [&](const auto& entry) { return entry.first == use.family; });
        if (family == families.end()) {
            families.emplace_back(use.family, count_text(use.count, tag));
        } else {
            family->second += ", " + count_text(use.count, tag);
        }
    }
    for (const auto& [family, tags] : families)
        lines.push_back("not played yet: " + std::string(family) + " (" + tags + ")");
    if (content.truncated)
        lines.push_back("the file is cut short: " + std::to_string(content.frames_read) + " of " +
                        std::to_string(content.header.frame_count) + " frames could be read");
    for (const std::string& warning : content.reader_warnings)
        lines.push_back("malformed: " + warning);
    return lines;
}

std::string header_summary(const MovieContent& content) {
    const swf::Header& header = content.header;
    std::string text = "SWF " + std::to_string(header.version) + " (" + compression_name(header.compression) +
                       "), " + number_text(header.frame_size.width() / 20.0) + " x " +
                       number_text(header.frame_size.height() / 20.0) + " px, " +
                       number_text(header.frames_per_second()) + " fps, " +
                       count_text(header.frame_count, header.frame_count == 1 ? "frame" : "frames");
    if (content.frames_read != header.frame_count)
        text += " (" + std::to_string(content.frames_read) + " in the file)";
    return text;
}

} // namespace mv::content
