// The AVM1 assembler's output, checked byte for byte against hand-encoded actions.
#include "mv/swf/action_codes.h"
#include "mv/swf/avm1_assembler.h"

#include <gtest/gtest.h>

namespace mv::swf {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Script {
    const char* source;
    Bytes bytes; // including the closing 0 action
};

class Avm1AssemblerTest : public ::testing::TestWithParam<Script> {};

TEST_P(Avm1AssemblerTest, ProducesTheExpectedBytes) {
    EXPECT_EQ(assemble_avm1(GetParam().source), GetParam().bytes) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, Avm1AssemblerTest,
    ::testing::Values(
        Script{"push \"a\", 1; setVariable; stop; play",
               {0x96, 0x08, 0x00, 0x00, 'a', 0x00, 0x07, 0x01, 0x00, 0x00, 0x00, 0x1D, 0x07, 0x06, 0x00}},
        Script{"gotoFrame 3\ngetUrl \"fscommand:x\", \"\"  // comment\n trace",
               {0x81, 0x02, 0x00, 0x03, 0x00, 0x83, 0x0D, 0x00, 'f',  's',  'c', 'o',
                'm',  'm',  'a',  'n',  'd',  ':',  'x',  0x00, 0x00, 0x26, 0x00}},
        // Branch offsets count from the end of the branch action.
        Script{"top: push true; if done; jump top\ndone: stop",
               {0x96, 0x02, 0x00, 0x05, 0x01, 0x9D, 0x02, 0x00, 0x05, 0x00, 0x99, 0x02, 0x00, 0xF1, 0xFF,
                0x07, 0x00}},
        // Doubles are stored high 32 bits first.
        Script{"constantPool \"x\", \"y\"; push c:1, r:2, null, undefined, 1.5, 0.5f, -2, c:300",
               {0x88, 0x06, 0x00, 0x02, 0x00, 'x',  0x00, 'y',  0x00, 0x96, 0x1C, 0x00, 0x08, 0x01,
                0x04, 0x02, 0x02, 0x03, 0x06, 0x00, 0x00, 0xF8, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x01,
                0x00, 0x00, 0x00, 0x3F, 0x07, 0xFE, 0xFF, 0xFF, 0xFF, 0x09, 0x2C, 0x01, 0x00}},
        Script{"defineFunction2 f(a:1, b) registers=3 preloadThis {\n push r:1; return\n}",
               {0x8E, 0x0F, 0x00, 'f',  0x00, 0x02, 0x00, 0x03, 0x01, 0x00, 0x01, 'a', 0x00,
                0x00, 'b',  0x00, 0x06, 0x00, 0x96, 0x02, 0x00, 0x04, 0x01, 0x3E, 0x00}},
        Script{"defineFunction \"g\"(x) { trace }; defineFunction () { }",
               {0x9B, 0x08, 0x00, 'g',  0x00, 0x01, 0x00, 'x',  0x00, 0x01, 0x00,
                0x26, 0x9B, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        Script{"with { pop }\ntry e { throw } catch { pop } finally { stop }",
               {0x94, 0x02, 0x00, 0x01, 0x00, 0x17, 0x8F, 0x09, 0x00, 0x03, 0x01,
                0x00, 0x01, 0x00, 0x01, 0x00, 'e',  0x00, 0x2A, 0x17, 0x07, 0x00}},
        Script{"getUrl2 post loadVariables; gotoFrame2 play bias 2; call; GETMEMBER; callMethod",
               {0x9A, 0x01, 0x00, 0x81, 0x9F, 0x03, 0x00, 0x03, 0x02, 0x00, 0x9E, 0x00, 0x00, 0x4E, 0x52,
                0x00}}));

TEST(Avm1Assembler, FunctionBodiesOmitTheClosingActionOnRequest) {
    EXPECT_EQ(assemble_avm1("stop", false), (Bytes{0x07}));
}

TEST(Avm1Assembler, ErrorsNameTheLine) {
    const char* bad[] = {"stop\nfly",
                         "jump nowhere",
                         "push \"open",
                         "push 1,",
                         "defineFunction f(a) { stop",
                         "x: stop; x: play",
                         "storeRegister 256",
                         "}"};
    for (const char* source : bad) {
        try {
            assemble_avm1(source);
            ADD_FAILURE() << "accepted: " << source;
        } catch (const AssemblyError& e) {
            EXPECT_NE(std::string(e.what()).find("line "), std::string::npos) << e.what();
        }
    }
    try {
        assemble_avm1("stop\nfly");
    } catch (const AssemblyError& e) {
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace mv::swf

namespace mv::swf {
namespace {

// The table is sorted by code (lookups bisect it), and every action without a body assembles from
// its table name, in any letter case, to its code.
TEST(ActionTableTest, IsSortedAndEveryBodilessNameAssembles) {
    std::uint8_t previous = 0;
    for (const ActionInfo& info : action_table()) {
        auto code = static_cast<std::uint8_t>(info.code);
        if (info.code != ActionCode::end) {
            EXPECT_GT(code, previous) << info.name;
        }
        previous = code;
        ASSERT_TRUE(action_info(code)) << info.name;
        EXPECT_EQ(action_info(code)->name, info.name);
        EXPECT_EQ(action_by_name(info.name), info.code);
        if (action_has_body(code)) continue;
        std::string upper(info.name);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(assemble_avm1(upper, false), (std::vector<std::uint8_t>{code})) << info.name;
    }
    EXPECT_FALSE(action_info(0x01));
    EXPECT_FALSE(action_by_name("noSuchAction"));
}

} // namespace
} // namespace mv::swf
