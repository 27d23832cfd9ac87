// System, Key, Mouse, Accessibility and Selection as the Vm alone provides them: the capabilities and
// their serverString, the settings flags by SWF version, Key's constants and its reading of the input
// state, Mouse's visibility answers, and the answers of objects with nothing behind them yet.
#include "avm1_test_support.h"

namespace mv::engine::avm1::testing {
namespace {

class SystemTest : public VmTest {
  protected:
    Value member(std::string_view path) { return vm.get_variable(*root, path); }
    Value call(std::string_view object, std::string_view method, std::vector<Value> args = {}) {
        return vm.call_method(*member(object).as_object(), method, args);
    }
};

TEST_F(SystemTest, CapabilitiesDescribeOneFixedPlayer) {
    struct Case {
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {"System.capabilities.version", "WIN 10,0,45,2"}, {"System.capabilities.screenResolutionX", "1536"},
        {"System.capabilities.screenResolutionY", "864"}, {"System.capabilities.pixelAspectRatio", "1"},
        {"System.capabilities.hasAudio", "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vm.to_string(member(c.path)), c.text) << c.path;
    std::string server = vm.to_string(member("System.capabilities.serverString"));
    EXPECT_NE(server.find("V=WIN%2010%2C0%2C45%2C2"), std::string::npos) << server;
    EXPECT_NE(server.find("&R=1536x864"), std::string::npos) << server;
    // Capabilities cannot be changed.
    vm.set_variable(*root, "System.capabilities.os", Value("other"));
    EXPECT_EQ(vm.to_string(member("System.capabilities.os")), "Windows XP");
}

TEST_F(SystemTest, ExactSettingsDefaultsByVersionUntilSet) {
    EXPECT_EQ(traces_of("push \"System\"; getVariable; push \"exactSettings\"; getMember; trace", 6),
              Lines{"false"});
    EXPECT_EQ(traces_of("push \"System\"; getVariable; push \"exactSettings\"; getMember; trace", 7),
              Lines{"true"});
    EXPECT_EQ(traces_of("push \"System\"; getVariable; push \"exactSettings\", false; setMember\n"
                        "push \"System\"; getVariable; push \"exactSettings\"; getMember; trace",
                        7),
              Lines{"false"});
}

// allowDomain and allowInsecureDomain answer true once told any domain, whatever its form.
TEST_F(SystemTest, SecurityAllowsAnyDomainItIsTold) {
    for (const char* method : {"allowDomain", "allowInsecureDomain"}) {
        const std::string call =
            std::string("; push \"System\"; getVariable; push \"security\"; getMember; push \"") + method +
            "\"; callMethod; trace\n";
        EXPECT_EQ(traces_of("push \"example.org\", 1" + call + "push false, 1" + call + "push 0" + call),
                  (Lines{"true", "true", "false"}))
            << method;
    }
}

TEST_F(SystemTest, KeyReadsTheInputState) {
    EXPECT_EQ(vm.to_string(member("Key.PGDN")), "34");
    vm.set_variable(*root, "Key.LEFT", Value(0));
    EXPECT_EQ(vm.to_string(member("Key.LEFT")), "37");
    vm.input().keys_down = {37};
    vm.input().last_key_code = 37;
    vm.input().caps_lock = true;
    EXPECT_EQ(vm.to_string(call("Key", "isDown", {37})), "true");
    EXPECT_EQ(vm.to_string(call("Key", "isDown", {38})), "false");
    EXPECT_EQ(vm.to_string(call("Key", "getCode")), "37");
    EXPECT_EQ(vm.to_string(call("Key", "isToggled", {20})), "true");
    EXPECT_EQ(vm.to_string(call("Key", "isToggled", {144})), "false");
}

TEST_F(SystemTest, MouseHideAndShowTellWhetherThePointerWasVisible) {
    EXPECT_EQ(vm.to_number(call("Mouse", "hide")), 1);
    EXPECT_EQ(vm.to_number(call("Mouse", "hide")), 0);
    EXPECT_FALSE(vm.input().mouse_visible);
    EXPECT_EQ(vm.to_number(call("Mouse", "show")), 0);
    EXPECT_TRUE(vm.input().mouse_visible);
}

TEST_F(SystemTest, AccessibilityAndSelectionWithNothingBehindThem) {
    EXPECT_EQ(
        traces_of("push \"Accessibility\"; getVariable; push \"isActive\"; getMember; typeOf; trace", 5),
        Lines{"undefined"});
    vm.set_swf_version(6);
    EXPECT_EQ(vm.to_string(call("Accessibility", "isActive")), "false");
    EXPECT_TRUE(call("Selection", "getFocus").is_null());
    EXPECT_EQ(vm.to_string(call("Selection", "getBeginIndex")), "-1");
    EXPECT_EQ(vm.to_string(call("Selection", "setFocus", {Value("a")})), "false");
}

} // namespace
} // namespace mv::engine::avm1::testing
