// A movie's ExternalInterface request as the page script a browser runs.
#include "mv/engine/external_script.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

TEST(ExternalScript, EveryValueBecomesAScriptLiteral) {
    struct Case {
        const char* request;
        std::optional<std::string> script;
    };
    const Case cases[] = {
        {R"(<invoke name="f" returntype="xml"><arguments></arguments></invoke>)", "f()"},
        {R"(<invoke name="f" returntype="xml"></invoke>)", "f()"},
        {R"(<invoke name="page.player.f" returntype="xml"><arguments><string>hi</string><number>5</number>)"
         R"(<number>-0.25</number><true/><false/><null/><undefined/></arguments></invoke>)",
         R"(page.player.f("hi",5,-0.25,true,false,null,undefined))"},
        {R"(<invoke name="f"><arguments><string>a "q" \ &lt;b&gt; &amp;&#10;é</string></arguments></invoke>)",
         R"(f("a \"q\" \\ <b> &\né"))"},
        {R"(<invoke name="f"><arguments><array><property id="0"><number>1</number></property>)"
         R"(<property id="1"><string>x</string></property></array><object><property id="k &quot;">)"
         R"(<null/></property></object></arguments></invoke>)",
         R"(f([1,"x"],{"k \"":null}))"},
        // Names that are no plain function path would make the page run the movie's code.
        {R"(<invoke name="alert(1);f"><arguments></arguments></invoke>)", std::nullopt},
        {R"(<invoke name="f.">)", std::nullopt},
        {R"(<invoke name=""><arguments></arguments></invoke>)", std::nullopt},
        {R"(<invoke name="1f"><arguments></arguments></invoke>)", std::nullopt},
        {R"(<invoke name="a..b"><arguments></arguments></invoke>)", std::nullopt},
        {"not xml", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(external_call_script(c.request), c.script) << c.request;
}

} // namespace
} // namespace mv::engine
