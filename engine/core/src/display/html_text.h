#pragma once
// The HTML subset of a text field's htmlText: reading it into text runs and writing runs back as the
// reference player writes them (upper-case tags, one TEXTFORMAT and P or LI per paragraph, nested
// FONT, B, I, U and A tags for what changes within it).
//
// Paragraphs and <br> end in a line break, except in single-line fields from SWF 7 on, which run
// them together. Text between tags that is all white space is dropped.
//
// Read: <p align>, <li>, <br>, <sbr>, <font face size color letterSpacing kerning>, <b>, <i>, <u>,
// <a href target>, <textformat leftMargin rightMargin indent blockIndent leading tabStops>, <span>;
// tag and attribute names in any case; the entities &lt; &gt; &amp; &quot; &apos; &nbsp; and numeric
// ones. Anything else (unknown tags, comments, stray '<') is skipped or kept as text; nothing fails.

#include "mv/engine/edit_text.h"
#include "mv/engine/text_format.h"

#include <string>
#include <string_view>
#include <vector>

namespace mv::engine {

struct HtmlReadOptions {
    bool paragraph_breaks = true; // false: paragraphs and <br> make no line breaks
    bool condense_white = false;  // white space between tags goes, runs of it in text become one space
    bool kerning = true;          // the kerning attribute of <font> counts (movies of SWF 8 on)
    // A space alone between tags, between two pieces of text on a line, stays (movies of SWF 7 on).
    bool lone_spaces = true;
};

// `html` is UTF-8; `base` is the format text starts in (every member set).
std::vector<TextRun> read_html(std::string_view html, const TextFormat& base, const HtmlReadOptions& options);

// The runs as htmlText reads them, UTF-8; no runs write nothing.
std::string write_html(const std::vector<TextRun>& runs);

} // namespace mv::engine
