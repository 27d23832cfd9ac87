#include "display/movie_fonts.h"

#include <variant>

namespace mv::engine {

const swf::FontLayout* MovieFonts::find(const std::string& name, bool bold, bool italic) const {
    if (!m_movie) return nullptr;
    if (!m_read) {
        m_read = true;
        // The first definition of a face wins, as the dictionary orders them by id.
        for (const auto& [id, character] : m_movie->dictionary)
            if (const auto* tag = std::get_if<swf::OpaqueDefinition>(&character))
                if (std::optional<swf::FontLayout> font = swf::read_font_layout(tag->data, tag->tag()))
                    m_fonts.try_emplace({font->name, font->bold, font->italic}, std::move(*font));
    }
    auto it = m_fonts.find({name, bold, italic});
    return it == m_fonts.end() ? nullptr : &it->second;
}

} // namespace mv::engine
