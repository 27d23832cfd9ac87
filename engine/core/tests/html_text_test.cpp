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
        {"<i>a</i> <i>b</i>", "ab", {true, false, true, false}}, // movies before SWF 7 drop it
        {"a<b> </b>b", "ab", {true, false, true, false}},
        {"a b", "a b", {true, false, true, false}}, // within text it stays
        {"a<b> </b><br>b", "a\rb"},
        {"<p>a<p>b</p></p>", "ab\r"}, // a paragraph inside an open one joins it
        {"<p>a<p>b<p>c</p></p></p><p>d</p>", "abc\rd\r"},
        {"<p>a<p>b</p>c</p>", "ab\rc"},                         // its first </p> ends it
        {"<p><li><p>test</p></li></p>", "test\r\r"},            // one inside an item ends nothing
        {"<li><p><li><p>test</p></li></p></li>", "test\r\r\r"}, // every item and real paragraph ends
        {"<p><li><li><p>test</p></li></li></p>", "test\r\r\r"},
        {"<p>a</p>b\n<li>c</li>", "a\rb\rc\r"}, // a line break already began the item's line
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
    // A close tag with no open one changes nothing; a style closed across another stays open until
    // the inner one closes, and its own close after that ends it.
    runs = read("</b><b>a<i>b</b>c</i>d</b>e");
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(plain({runs[1]}), "bc");
    EXPECT_TRUE(*runs[1].format.bold && *runs[1].format.italic);
    EXPECT_EQ(plain({runs[2]}), "d");
    EXPECT_TRUE(*runs[2].format.bold && !*runs[2].format.italic);
    EXPECT_FALSE(*runs[3].format.bold);
}

// FONT sizes are the whole points a size begins with, a signed one relative to the enclosing size,
// kept from 1 to 127; a size that begins with no number changes nothing.
TEST(HtmlText, FontSizesAreWholePointsFromOneTo127) {
    struct SizeCase {
        std::string_view html;
        double size;
    } cases[] = {
        {"<font size='1.9'>x</font>", 1},
        {"<font size='20'><font size='+0.5'>x</font></font>", 20},
        {"<font size='1+1'>x</font>", 1},
        {"<font size='0'>x</font>", 1},
        {"<font size='256'>x</font>", 127},
        {"<font size='20'><font size='-3'>x</font></font>", 17},
        {"<font size='+'>x</font>", 12},
        {"<font size='x1'>x</font>", 12},
        {"<font size='99999999999999999999'>x</font>", 127},
    };
    for (const SizeCase& c : cases) {
        std::vector<TextRun> runs = read(c.html);
        ASSERT_EQ(runs.size(), 1u) << c.html;
        EXPECT_EQ(runs[0].format.size.value_or(0), c.size) << c.html;
    }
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

TEST(HtmlText, EmptyParagraphsAndParagraphBreaksWriteTheFormatsTheyTake) {
    EXPECT_EQ(write_html({}), "");
    EXPECT_EQ(
        write_html(read("<p></p>")),
        R"(<P ALIGN="LEFT"><FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0"></FONT></P>)");
    // An empty <p> takes none of the styles around it; an empty list item, like a line break, keeps them.
    EXPECT_EQ(
        write_html(read("<b><a href='u'><p align='right'></p></a></b>")),
        R"(<P ALIGN="RIGHT"><FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0"></FONT></P>)");
    // The font of a FONT left empty reaches the paragraph breaks after it, its text does not.
    EXPECT_EQ(
        write_html(read("<p>a<font color='#121212'></font>b</p><p><font size='20'></font></p>")),
        R"(<P ALIGN="LEFT"><FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0">ab<FONT COLOR="#121212"></FONT></FONT></P>)"
        R"(<P ALIGN="LEFT"><FONT FACE="Times New Roman" SIZE="20" COLOR="#000000" LETTERSPACING="0" KERNING="0"></FONT></P>)");
    // A list item's break takes the format around it, not its last character's.
    EXPECT_EQ(
        write_html(read("<li><font color='#010101'>text</font></li>")),
        R"(<LI><FONT FACE="Times New Roman" SIZE="12" COLOR="#010101" LETTERSPACING="0" KERNING="0">text<FONT COLOR="#000000"></FONT></FONT></LI>)");
    EXPECT_EQ(
        write_html(read("<i><li></li></i>")),
        R"(<LI><FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0"><I></I></FONT></LI>)");
}

} // namespace
} // namespace mv::engine
