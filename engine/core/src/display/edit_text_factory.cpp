#include "display/edit_text_factory.h"

#include "avm1/utf16.h"
#include "display/html_text.h"
#include "mv/swf/font_name.h"
#include "mv/swf/reader.h"

#include <variant>

namespace mv::engine {

namespace {

const swf::OpaqueDefinition* font_tag(const swf::Movie& movie, swf::CharacterId id) {
    auto it = movie.dictionary.find(id);
    if (it == movie.dictionary.end()) return nullptr;
    const auto* font = std::get_if<swf::OpaqueDefinition>(&it->second);
    if (!font || (font->tag() != swf::TagCode::define_font2 && font->tag() != swf::TagCode::define_font3))
        return nullptr;
    return font;
}

} // namespace

std::shared_ptr<EditText> make_edit_text(const swf::OpaqueDefinition& tag, const swf::Movie& movie) {
    swf::EditTextDefinition definition;
    try {
        definition = swf::read_edit_text(tag.data);
    } catch (const swf::SwfError&) {
        return std::make_shared<EditText>(tag.id, swf::Rect{});
    }
    const swf::OpaqueDefinition* font = definition.font_id ? font_tag(movie, *definition.font_id) : nullptr;
    auto field = std::make_shared<EditText>(definition, font ? swf::read_font_name(font->data)
                                                             : std::optional<std::string>());
    if (definition.initial_text)
        set_field_text(*field, *definition.initial_text, definition.html, movie.header.version);
    return field;
}

void set_field_text(EditText& field, std::string_view utf8, bool as_html, int swf_version) {
    field.text_from_html = as_html;
    if (!as_html) {
        field.set_text(avm1::utf16::from_utf8(utf8));
        return;
    }
    HtmlReadOptions options{field.multiline || swf_version < 7, field.condense_white, swf_version >= 8,
                            swf_version >= 7};
    field.set_runs(read_html(utf8, field.new_text_format(), options));
}

} // namespace mv::engine
