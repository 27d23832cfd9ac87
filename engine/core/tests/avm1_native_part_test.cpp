// Built-in state inside objects of another kind: a built-in constructor run through super() on an
// object that is not of its kind gives the object that kind's state as a native part, which the
// built-in's methods and accessors then find. And the ASnative numbers of built-ins: ASnative and
// ASSetNativeAccessor reach the same functions as the class's own members.
#include "avm1_test_support.h"

#include <string>
#include <vector>

namespace mv::engine::avm1::testing {
namespace {

using NativePartTest = VmTest;

// The actions that push the constructor at `path` ("Date", "flash.filters.BlurFilter").
std::string push_constructor(const std::string& path) {
    std::string out;
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        std::size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        out += "push \"" + part + "\"; " + (first ? "getVariable; " : "getMember; ");
        if (dot == std::string::npos) return out;
        start = dot + 1;
    }
}

// A plain object `o`, made before it knows its class, whose prototype `p` inherits from the class at
// `path` and whose method init() runs super(args) on it, tracing whether super() gave the object back.
std::string subclassed_object(const std::string& path, const std::string& push_args, int arg_count) {
    return "push \"p\", \"__constructor__\"; " + push_constructor(path) + "push \"init\"\n" +
           "defineFunction2 () registers=3 preloadThis preloadSuper { " + push_args + "; push " +
           std::to_string(arg_count) + ", r:2, undefined; callMethod; push r:1; strictEquals; trace }\n" +
           "push 2; initObject; setVariable\n" + "push \"p\"; getVariable; push \"__proto__\"; " +
           push_constructor(path) + "push \"prototype\"; getMember; setMember\n" +
           "push \"o\", 0; initObject; setVariable\n" +
           "push \"o\"; getVariable; push \"__proto__\", \"p\"; getVariable; setMember\n" +
           "push 0, \"o\"; getVariable; push \"init\"; callMethod; pop\n";
}

// For each built-in: what super() gives back (the object, or nothing) and a member read through the
// state it set up.
TEST_F(NativePartTest, SuperSetsUpBuiltInStateInAPlainObject) {
    struct Case {
        std::string constructor, push_args;
        int arg_count;
        std::string probe;
        Lines expected;
    };
    const std::string get = "push \"o\"; getVariable; push ";
    const std::vector<Case> cases = {
        {"Date",
         "push 123456",
         1,
         "push 0, \"o\"; getVariable; push \"getTime\"; callMethod; trace",
         {"true", "123456"}},
        {"flash.filters.BlurFilter", "push 20, 10", 2, get + "\"blurY\"; getMember; trace", {"true", "20"}},
        {"flash.filters.ConvolutionFilter",
         "push 3, 2",
         2,
         get + "\"matrixY\"; getMember; trace",
         {"true", "3"}},
        {"flash.filters.DisplacementMapFilter",
         "push 4, null, null",
         3,
         get + "\"componentX\"; getMember; trace",
         {"true", "4"}},
        {"flash.display.BitmapData", "push 30, 20", 2, get + "\"height\"; getMember; trace", {"true", "30"}},
        {"XMLNode", "push \"node\", 1", 2, get + "\"nodeName\"; getMember; trace", {"true", "node"}},
        {"XML",
         "push \"<a><b/></a>\"",
         1,
         get +
             "\"firstChild\"; getMember; push \"firstChild\"; getMember; push \"nodeName\"; getMember; trace",
         {"true", "b"}},
        // NetConnection's super() gives nothing.
        {"NetConnection",
         "push 0; pop",
         0,
         "push null, 1, \"o\"; getVariable; push \"connect\"; callMethod; trace",
         {"false", "true"}},
        {"flash.geom.ColorTransform",
         "push 0; pop",
         0,
         get + "\"redMultiplier\"; getMember; trace",
         {"true", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constructor);
        EXPECT_EQ(traces_of(subclassed_object(c.constructor, c.push_args, c.arg_count) + c.probe),
                  c.expected);
    }
}

// The object keeps being the one scripts see: events the built-in reports go to it, its own members
// stay, and it converts as the built-in's objects do (a date through toString first).
TEST_F(NativePartTest, TheHolderIsWhatScriptsSee) {
    EXPECT_EQ(traces_of(subclassed_object("NetConnection", "push 0; pop", 0) + R"(
        push "o"; getVariable; push "onStatus"
        defineFunction (info) { push "info"; getVariable; push "code"; getMember; trace }
        setMember
        push null, 1, "o"; getVariable; push "connect"; callMethod; pop
    )"),
              (Lines{"false", "NetConnection.Connect.Success"}));
    EXPECT_EQ(traces_of(subclassed_object("Date", "push 0", 1) + R"(
        push "o"; getVariable; push "__proto__"; getMember; push "p"; getVariable; strictEquals; trace
        push "o"; getVariable; push 0, "o"; getVariable; push "toString"; callMethod; equals2; trace
    )"),
              (Lines{"true", "true", "true"}));
    // Links between nodes lead to the holder, not to the node it holds.
    EXPECT_EQ(traces_of(subclassed_object("XMLNode", "push \"a\", 1", 2) + R"(
        push "c", "b", 1, 2, "XMLNode"; newObject; setVariable
        push "c"; getVariable; push 1, "o"; getVariable; push "appendChild"; callMethod; pop
        push "c"; getVariable; push "parentNode"; getMember; push "o"; getVariable; strictEquals; trace
        push "o"; getVariable; push "childNodes"; getMember; push 0; getMember; push "parentNode"; getMember
        push "o"; getVariable; strictEquals; trace
        push "o"; getVariable; push "firstChild"; getMember; push "c"; getVariable; strictEquals; trace
    )"),
              (Lines{"true", "true", "true", "true"}));
    // A second super() sets the same state up again rather than stacking another.
    EXPECT_EQ(traces_of(subclassed_object("flash.filters.BlurFilter", "push 7", 1) + R"(
        push 0, "o"; getVariable; push "init"; callMethod; pop
        push "o"; getVariable; push "blurX"; getMember; trace
    )"),
              (Lines{"true", "true", "7"}));
}

// ConvolutionFilter's constructor and accessors under their ASnative numbers: the same functions as
// the class's members, on filters made by `new`, on objects holding one, and refusing other filters.
TEST_F(NativePartTest, NativeIdsReachTheClassesOwnFunctions) {
    const std::string make_filter = R"(
        push "f", 0; push "flash"; getVariable; push "filters"; getMember; push "ConvolutionFilter"; newMethod
        setVariable
        push "f"; getVariable; push "get", 17, 1109, 2, "ASnative"; callFunction; setMember
        push "f"; getVariable; push "set", 18, 1109, 2, "ASnative"; callFunction; setMember
    )";
    EXPECT_EQ(traces_of(make_filter + R"(
        push 0.2, 1, "f"; getVariable; push "set"; callMethod; pop
        push "f"; getVariable; push "alpha"; getMember; trace
        push "f"; getVariable; push "alpha", 0.6; setMember
        push 0, "f"; getVariable; push "get"; callMethod; trace
        push 17, "mine", 1109, "f"; getVariable; push 4, "ASSetNativeAccessor"; callFunction; pop
        push "f"; getVariable; push "mine", 0.8; setMember
        push "f"; getVariable; push "alpha"; getMember; trace
        push "f"; getVariable; push "mine"; getMember; trace
    )"),
              (Lines{"0.2", "0.6", "0.8", "0.8"}));
    // The constructor itself, and the accessors on an object holding a filter.
    EXPECT_EQ(traces_of(R"(
        push "g", 3, 1; push 0, 1109, 2, "ASnative"; callFunction; push undefined; newMethod; setVariable
        push "g"; getVariable; push "m", 1, 1109, 2, "ASnative"; callFunction; setMember
        push 0, "g"; getVariable; push "m"; callMethod; trace
    )" +
                        subclassed_object("flash.filters.ConvolutionFilter",
                                          "push 0.2; push undefined, undefined, undefined, "
                                          "undefined, undefined, undefined, undefined, undefined",
                                          9) +
                        R"(
        push "o"; getVariable; push "get", 17, 1109, 2, "ASnative"; callFunction; setMember
        push 0, "o"; getVariable; push "get"; callMethod; trace
    )"),
              (Lines{"3", "true", "0.2"}));
    // Another filter's object answers nothing.
    EXPECT_EQ(traces_of(R"(
        push "b", 0; push "flash"; getVariable; push "filters"; getMember; push "BlurFilter"; newMethod
        setVariable
        push "b"; getVariable; push "get", 17, 1109, 2, "ASnative"; callFunction; setMember
        push 0, "b"; getVariable; push "get"; callMethod; trace
    )"),
              (Lines{"undefined"}));
}

} // namespace
} // namespace mv::engine::avm1::testing
