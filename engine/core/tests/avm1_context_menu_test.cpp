// ContextMenu and ContextMenuItem: the members their constructors give, hideBuiltInItems, and copies
// that share nothing with the original but the handlers.
#include "avm1_test_support.h"

namespace mv::engine::avm1::testing {
namespace {

class ContextMenuTest : public VmTest {};

TEST_F(ContextMenuTest, AnItemHasItsCaptionHandlerAndFlags) {
    EXPECT_EQ(traces_of(R"as(
        defineFunction pick () { }
        push "i", 0, "yes", "pick"; getVariable; push "Caption", 4, "ContextMenuItem"; newObject; setVariable
        push "i"; getVariable; push "caption"; getMember; trace
        push "i"; getVariable; push "onSelect"; getMember; push "pick"; getVariable; strictEquals; trace
        push "i"; getVariable; push "separatorBefore"; getMember; trace
        push "i"; getVariable; push "enabled"; getMember; trace
        push "i"; getVariable; push "visible"; getMember; trace
        push "c", 0, "i"; getVariable; push "copy"; callMethod; setVariable
        push "c"; getVariable; push "i"; getVariable; strictEquals; trace
        push "c"; getVariable; push "caption"; getMember; trace
        push "c"; getVariable; push "separatorBefore"; getMember; trace
        push "c"; getVariable; push "enabled"; getMember; trace
    )as"),
              (Lines{"Caption", "true", "true", "false", "true", "false", "Caption", "true", "false"}));
}

TEST_F(ContextMenuTest, HideBuiltInItemsAndCopy) {
    EXPECT_EQ(traces_of(R"as(
        push "m", 0, "ContextMenu"; newObject; setVariable
        push "m"; getVariable; push "builtInItems"; getMember; push "zoom"; getMember; trace
        push 0, "m"; getVariable; push "hideBuiltInItems"; callMethod; pop
        push "m"; getVariable; push "builtInItems"; getMember; push "print"; getMember; trace
        push "One", 1, "ContextMenuItem"; newObject; push 1
        push "m"; getVariable; push "customItems"; getMember; push "push"; callMethod; pop
        push "c", 0, "m"; getVariable; push "copy"; callMethod; setVariable
        push "c"; getVariable; push "builtInItems"; getMember; push "save"; getMember; trace
        push "c"; getVariable; push "customItems"; getMember; push 0; getMember; push "caption"; getMember; trace
        push "c"; getVariable; push "customItems"; getMember; push 0; getMember
        push "m"; getVariable; push "customItems"; getMember; push 0; getMember; strictEquals; trace
    )as"),
              (Lines{"true", "false", "false", "One", "false"}));
}

} // namespace
} // namespace mv::engine::avm1::testing
