// The htmlText subset: what text and formats HTML reads into, and the HTML runs write back as, in the
// reference player's form.
#include "avm1/utf16.h"
#include "display/html_text.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

std::string plain(const std::vector<TextRun>& runs) {
    std::u16string all;
    for (const TextRun& run : runs)
        all += run.text;
    return avm1::utf16::to_utf8(all);
}

std::vector<TextRun> read(std::string_view html, HtmlReadOptions options = {}) {
    return read_html(html, TextFormat::field_default(), options);
}

struct TextCase {
    std::string_view html;
    std::string_view text;
    HtmlReadOptions options = {};
};

TEST(HtmlText, ReadsTheTextOfTheSubset) {
    const TextCase cases[] = {
        {"plain", "plain"},
        {"<p>a</p><p>b</p>", "a\rb\r"},
        {"<P ALIGN='left'>a</P>", "a\r"},
        {"<p></p><p></p><p>b</p>", "\r\rb\r"},
        {"a<p>b</p>c", "ab\rc"},
        {"a<br>b<BR/>c<sbr>d", "a\rb\rc\rd"},
        {"<li>one</li><li>two</li>", "one\rtwo\r"},
        {"text<li><br></li>", "text\r\r\r"},
        {"&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&NBSP;", "<&>\"'AB\u00a0"},
        {"&bogus; &amp", "&bogus; &amp"},
        {"&#0; &#99999999;x", " x"},
        {"<foo bar=1>kept</foo>", "kept"},
        {"<!-- note -->after", "after"},
        {"cut <b", "cut "},
        {"<font face=\"a>b\">x</font>", "b\">x"},
        {"hello\nworld", "hello\rworld"},
        {"a  \n\t b", "a b", {true, true}},
        {" <b> </b>\n<b>\nx\n</b> ", " x ", {true, true}},
        {"<p>a</p><br><p>b</p>", "ab", {false, false}},
        {" &nbsp; <b> </b>", " \u00a0 "},
        {"<b>a</b> \n <i>b</i>", "ab"},
        {"a<b> </b>b", "a b"},
        {"a<b> </b><br>b", "a\rb"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(plain(read(c.html, c.options)), c.text) << c.html;
}

TEST(HtmlText, TagsSetTheFormatOfWhatTheyHoldOnly) {
    std::vector<TextRun> runs = read("<b>x</b><font size='+2' color='#ff0000' face='Arial'>y</font>z");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(*runs[0].format.bold);
    EXPECT_FALSE(*runs[1].format.bold);
    EXPECT_EQ(*runs[1].format.size, 14);
    EXPECT_EQ(*runs[1].format.color, 0xFF0000u);
    EXPECT_EQ(*runs[1].format.font, "Arial");
    EXPECT_EQ(runs[2].format, TextFormat::field_default());

    runs = read("<textformat leftmargin='5' tabstops='10,20'><p align='center'><a href='u' target='t'>"
                "<i><u>x</u></i></a></p></textformat>");
    ASSERT_EQ(runs.size(), 1u);
    const TextFormat& f = runs[0].format;
    EXPECT_EQ(*f.left_margin, 5);
    EXPECT_EQ(*f.tab_stops, (std::vector<double>{10, 20}));
    EXPECT_EQ(*f.align, TextAlign::center);
    EXPECT_EQ(*f.url, "u");
    EXPECT_EQ(*f.target, "t");
    EXPECT_TRUE(*f.italic && *f.underline);
    // A close tag with no open one changes nothing; an outer close also ends what it holds.
    runs = read("</b><b><i>x</b>y");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(*runs[1].format.bold || *runs[1].format.italic);
}

// What the reference player writes: reading any of these and writing the runs back gives them again.
TEST(HtmlText, WritesRunsAsTheReferencePlayerDoes) {
    const std::string_view written[] = {
        R"(<P ALIGN="LEFT"><FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0">test</FONT></P>)",
        R"(<TEXTFORMAT LEFTMARGIN="5" LEADING="2"><P ALIGN="LEFT"><FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0">hello <B>bolded</B> world</FONT></P></TEXTFORMAT><TEXTFORMAT LEADING="2"><P ALIGN="LEFT"><FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0">next line</FONT></P></TEXTFORMAT>)",
        R"(<P ALIGN="CENTER"><FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0">hell<FONT FACE="Noto Sans">o bo<FONT SIZE="14">ld<FONT FACE="Times New Roman">ed wo</FONT></FONT></FONT>rld</FONT></P>)",
        R"(<LI><FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0"><A HREF="x" TARGET=""><B>&lt;&amp;&gt;</B></A><FONT SIZE="14"><B>y</B></FONT></FONT></LI>)",
    };
    for (std::string_view html : written)
        EXPECT_EQ(write_html(read(html)), html);
}

TEST(HtmlText, AnEmptyFieldWritesNothingAndAnEmptyParagraphOneEmptyParagraph) {
    EXPECT_EQ(write_html({}), "");
    EXPECT_EQ(
        write_html(read("<p></p>")),
        R"(<P ALIGN="LEFT"><FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0"></FONT></P>)");
}

} // namespace
} // namespace mv::engine
