// A whole SWF movie in memory: header, character dictionary and main timeline.
//
//   mv::swf::Movie movie = mv::swf::read_movie(bytes);           // see reader.h
//   const auto* shape = movie.find<mv::swf::Shape>(id);          // nullptr if absent or another kind
//   for (auto& frame : movie.timeline.frames) for (auto& tag : frame.tags) std::visit(..., tag);
#pragma once

#include "mv/swf/bitmap.h"
#include "mv/swf/geometry.h"
#include "mv/swf/shape.h"
#include "mv/swf/timeline.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mv::swf {

// A character definition kept as its bytes (buttons, fonts, texts, edit texts, sounds, video streams,
// binary data): its id is known so display code can skip it cleanly until it is understood.
struct OpaqueDefinition {
    CharacterId id = 0;
    std::uint16_t code = 0;
    std::vector<std::uint8_t> data; // the tag body, including the leading id
    TagCode tag() const { return static_cast<TagCode>(code); }
};

using Character = std::variant<Shape, MorphShape, Bitmap, Sprite, OpaqueDefinition>;

// ImportAssets: characters another movie exports, taken in under ids of this movie.
struct Import {
    std::string url;                                      // as written, relative to this movie's URL
    std::vector<std::pair<CharacterId, std::string>> ids; // this movie's id -> the other's export name
};

enum class Compression : std::uint8_t { none, zlib, lzma }; // FWS, CWS, ZWS

struct Header {
    Compression compression = Compression::none;
    std::uint8_t version = 10;
    std::uint32_t file_length = 0;      // uncompressed length, header included, as declared
    Rect frame_size;                    // the stage, twips
    std::uint16_t frame_rate = 12 << 8; // 8.8 fixed point frames per second
    std::uint16_t frame_count = 1;

    double frames_per_second() const { return frame_rate / 256.0; }
};

struct Movie {
    Header header;
    std::map<CharacterId, Character> dictionary;
    Timeline timeline;
    std::optional<Rgba> background;             // first SetBackgroundColor; Flash shows white when absent
    std::vector<std::uint8_t> jpeg_tables;      // JPEGTables, shared by DefineBits
    std::map<std::string, CharacterId> exports; // ExportAssets: linkage name -> character
    std::vector<Import> imports;                // ImportAssets, in tag order
    // DefineButtonCxform: the colour transform every record of a DefineButton is drawn with.
    std::map<CharacterId, ColorTransform> button_color_transforms;
    // DefineScalingGrid: a sprite's scaling grid (its own twips); its corners keep their size as it is
    // scaled.
    std::map<CharacterId, Rect> scaling_grids;
    bool truncated = false;            // the tag stream ended early; what was read is kept
    std::vector<std::string> warnings; // one line per tag that was skipped as malformed

    template <class T> const T* find(CharacterId id) const {
        auto it = dictionary.find(id);
        return it == dictionary.end() ? nullptr : std::get_if<T>(&it->second);
    }
};

} // namespace mv::swf
