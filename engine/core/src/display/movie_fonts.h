#pragma once
// The fonts a movie defines with their layout (DefineFont2 and DefineFont3), found by name and
// style: text set in one of them measures by its advances, whether the field draws it embedded or
// not. Each font's tag is read on first use.

#include "mv/swf/font_layout.h"
#include "mv/swf/movie.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace mv::engine {

class MovieFonts {
  public:
    MovieFonts() = default; // no fonts
    explicit MovieFonts(const swf::Movie& movie) : m_movie(&movie) {}

    // The layout of the face named `name`, bold and italic as asked, or null.
    const swf::FontLayout* find(const std::string& name, bool bold, bool italic) const;

  private:
    const swf::Movie* m_movie = nullptr;
    mutable bool m_read = false;
    mutable std::map<std::tuple<std::string, bool, bool>, swf::FontLayout> m_fonts;
};

} // namespace mv::engine
