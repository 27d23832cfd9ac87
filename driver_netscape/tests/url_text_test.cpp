// The text routines of stream delivery and scripting.
#include "mv_driver_netscape.h"

#include <gtest/gtest.h>

namespace {

// NextToken returns the part before the delimiter and leaves the part after it in its first
// argument, so each case checks both. In "x,)y" only the comma is consumed and the second
// delimiter stays in the rest.
TEST(UrlText, NextTokenCutsAtTheFirstDelimiterAndTrimsBothParts) {
    struct Case {
        const char16_t *Text, *Delimiters, *Token, *Rest;
    };
    const Case cases[] = {
        {u" a = b ", u"=", u"a", u"b"},      {u"no delimiter ", u",", u"no delimiter", u""},
        {u"x,)y", u",)", u"x", u")y"},       {u"", u",", u"", u""},
        {u"\t\"q\"\n", u"(", u"\"q\"", u""},
    };
    for (const Case& c : cases) {
        WideString text = c.Text;
        EXPECT_EQ(NextToken(text, c.Delimiters), c.Token);
        EXPECT_EQ(text, c.Rest);
    }
}

TEST(UrlText, OnlySixEscapesAreDecodedInAnyCase) {
    EXPECT_EQ(DecodeUrlEscapes(u"x%20y%3F%3d%26%2D%2f%41Ab"), u"x y?=&-/%41Ab");
    // %25 is not among the six, so this text cannot turn into %2f and then into a slash.
    EXPECT_EQ(DecodeUrlEscapes(u"%252f"), u"%252f");
    EXPECT_EQ(DecodeUrlEscapes(u"end%2"), u"end%2");
}

TEST(UrlText, FileNames) {
    EXPECT_EQ(ExtractUrlFileName(u"http://host/dir/movie.swf"), u"movie.swf");
    EXPECT_EQ(ExtractUrlFileName(u"C:\\m\\x.swf"), u"x.swf");
    EXPECT_EQ(ExtractUrlFileName(u"plain"), u"plain");
}

} // namespace
