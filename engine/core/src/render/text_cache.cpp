#include "render/text_cache.h"

#include "display/font_handles.h"
#include "display/text_metrics.h"
#include "mv/swf/reader.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <variant>

namespace mv::engine::render {

namespace {

bool is_font(swf::TagCode code) {
    return code == swf::TagCode::define_font || code == swf::TagCode::define_font2 ||
           code == swf::TagCode::define_font3;
}

} // namespace

TextCache::MovieText& TextCache::of(const swf::Movie& movie) {
    std::unique_ptr<MovieText>& text = m_movies[&movie];
    if (!text) text = std::make_unique<MovieText>(movie);
    if (text->read) return *text;
    text->read = true;
    for (const auto& [id, character] : movie.dictionary)
        if (const auto* tag = std::get_if<swf::OpaqueDefinition>(&character); tag && is_font(tag->tag()))
            if (std::optional<swf::Font> font = swf::read_font(tag->data, tag->tag()))
                text->fonts.emplace(id, std::move(*font));
    // DefineFontInfo names a DefineFont's glyphs; it comes after the font, among the control tags.
    for (const swf::Frame& frame : movie.timeline.frames)
        for (const swf::ControlTag& tag : frame.tags)
            if (const auto* raw = std::get_if<swf::RawTag>(&tag)) {
                auto code = swf::TagCode(raw->code);
                if (code != swf::TagCode::define_font_info && code != swf::TagCode::define_font_info2)
                    continue;
                auto target = swf::font_info_target(raw->data);
                auto it = target ? text->fonts.find(*target) : text->fonts.end();
                if (it != text->fonts.end()) swf::apply_font_info(it->second, raw->data, code);
            }
    // The first definition of a face wins, as the dictionary orders them by id.
    for (const auto& [id, font] : text->fonts)
        if (!font.glyphs.empty()) text->named.try_emplace({font.name, font.bold, font.italic}, &font);
    return *text;
}

const swf::Font* TextCache::font(const swf::Movie& movie, swf::CharacterId id) {
    MovieText& text = of(movie);
    auto it = text.fonts.find(id);
    return it == text.fonts.end() ? nullptr : &it->second;
}

const swf::Font* TextCache::font_named(const swf::Movie& movie, const std::string& name, bool bold,
                                       bool italic) {
    MovieText& text = of(movie);
    auto it = text.named.find({name, bold, italic});
    return it == text.named.end() ? nullptr : it->second;
}

const swf::StaticTextDefinition* TextCache::static_text(const swf::Movie& movie, swf::CharacterId id) {
    MovieText& text = of(movie);
    auto it = text.texts.find(id);
    if (it == text.texts.end()) {
        std::optional<swf::StaticTextDefinition> definition;
        const auto* tag = movie.find<swf::OpaqueDefinition>(id);
        if (tag && (tag->tag() == swf::TagCode::define_text || tag->tag() == swf::TagCode::define_text2)) {
            try {
                definition = swf::read_static_text(tag->data, tag->tag());
            } catch (const swf::SwfError&) {
            }
        }
        it = text.texts.emplace(id, std::move(definition)).first;
    }
    return it->second ? &*it->second : nullptr;
}

const MovieFonts& TextCache::layouts(const swf::Movie& movie) {
    return of(movie).layouts;
}

cairo_font_face_t* TextCache::device_face(const std::string& name, bool bold, bool italic) {
    auto key = std::make_tuple(name, bold, italic);
    auto it = m_faces.find(key);
    if (it != m_faces.end()) return it->second.get();
    FontFacePtr face;
    if (std::optional<DeviceFontFile> file = device_font_file(name, bold, italic)) {
        FcPatternPtr pattern(FcPatternCreate());
        if (pattern) {
            FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(file->path.c_str()));
            FcPatternAddInteger(pattern.get(), FC_INDEX, file->index);
            face.reset(cairo_ft_font_face_create_for_pattern(pattern.get()));
            if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS) face.reset();
        }
    }
    return m_faces.emplace(key, std::move(face)).first->second.get();
}

} // namespace mv::engine::render
