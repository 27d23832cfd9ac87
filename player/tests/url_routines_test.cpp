// The URL pieces both drivers share.
#include "mv_url_routines.h"

#include <gtest/gtest.h>

namespace {

// Checks the extension cutter against a table of inputs and expected texts, and the shape of the
// shared base URL.
TEST(UrlRoutines, StripExtensionCutsFromTheLastDot) {
    struct Case {
        const char16_t *Text, *Stripped;
    };
    const Case cases[] = {
        {u"ClearOverAll.swf", u"ClearOverAll"},
        {u"dir.v2/file", u"dir"}, // also a dot in a directory
        {u"plain", u"plain"},
        {u"none", u"none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripExtension(c.Text), c.Stripped);
}

TEST(UrlRoutines, DummyBaseUrlNamesNoRealHost) {
    EXPECT_EQ(DummyBaseUrl.rfind(u"http://", 0), 0u);
    EXPECT_EQ(DummyBaseUrl.find(u'/', 7), WideString::npos) << "no trailing slash";
    EXPECT_EQ(DummyBaseUrl.find(u'.', 7), WideString::npos) << "one word, no domain";
}

} // namespace
