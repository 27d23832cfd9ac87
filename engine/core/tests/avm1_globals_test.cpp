// The built-in functions and classes this layer provides: parseInt and its friends, escape, Number
// and Boolean, Math, Function.call/apply, ASnative, ASSetNative and ASSetNativeAccessor, the classes
// of absent devices (Camera, Microphone, PrintJob, XMLSocket), TextSnapshot, AsBroadcaster, and the
// timers on a manual clock.
#include "avm1_test_support.h"

#include "avm1/globals/native_table.h"

namespace mv::engine::avm1::testing {
namespace {

class Avm1GlobalsTest : public VmTest {
  protected:
    // The trace of `function(argument)` for each argument (assembler operands).
    Lines results(const char* function, std::initializer_list<const char*> arguments, int version = 10) {
        std::string source;
        for (const char* argument : arguments)
            source += std::string("push ") + argument + ", 1, \"" + function + "\"; callFunction; trace\n";
        return traces_of(source, version);
    }
};

TEST_F(Avm1GlobalsTest, TraceBreaksLinesAtCarriageReturns) {
    EXPECT_EQ(traces_of("push \"a\\rb\"; trace"), Lines{"a\nb"});
}

TEST_F(Avm1GlobalsTest, ParseIntAndParseFloat) {
    EXPECT_EQ(
        results("parseInt", {"\"42px\"", "\"  -17\"", "\"0x1F\"", "\"010\"", "\"09\"", "\"z\"", "\"\""}),
        (Lines{"42", "-17", "31", "8", "9", "NaN", "NaN"}));
    EXPECT_EQ(traces_of("push 36, \"zz\", 2, \"parseInt\"; callFunction; trace\n"
                        "push 2, \"012\", 2, \"parseInt\"; callFunction; trace\n"
                        "push 1, \"5\", 2, \"parseInt\"; callFunction; trace"),
              (Lines{"1295", "1", "NaN"}));
    EXPECT_EQ(results("parseFloat", {"\"3.5e2abc\"", "\" .5\"", "\"-x\"", "\"1e\""}),
              (Lines{"350", "0.5", "NaN", "1"}));
}

TEST_F(Avm1GlobalsTest, IsNanIsFiniteEscapeUnescape) {
    EXPECT_EQ(results("isNaN", {"\"abc\"", "\"12\"", "undefined"}, 7), (Lines{"true", "false", "true"}));
    EXPECT_EQ(results("isFinite", {"1", "\"Infinity\"", "null"}, 6), (Lines{"true", "false", "true"}));
    EXPECT_EQ(results("escape", {"\"a b&c=d/é\""}), Lines{"a%20b%26c%3Dd%2F%C3%A9"});
    EXPECT_EQ(results("unescape", {"\"a%20b%26%C3%A9%zz\""}), Lines{"a b&é%zz"});
}

TEST_F(Avm1GlobalsTest, NumberAndBoolean) {
    EXPECT_EQ(traces_of("push 255, 1, \"Number\"; newObject; trace\n"
                        "push 16, 1, 255, 1, \"Number\"; newObject; push \"toString\"; callMethod; trace\n"
                        "push \"12\", 1, \"Number\"; callFunction; typeOf; trace\n"
                        "push 0, \"Number\"; newObject; typeOf; trace\n"
                        "push \"Number\"; getVariable; push \"MIN_VALUE\"; getMember; trace\n"
                        "push \"x\", 1, \"Boolean\"; callFunction; trace\n"
                        "push 1, 1, \"Boolean\"; newObject; push \"valueOf\"; getMember; typeOf; trace"),
              (Lines{"255", "ff", "number", "object", "4.94065645841247e-324", "true", "function"}));
}

TEST_F(Avm1GlobalsTest, MathConvertsTwoArgumentsAndRoundsHalvesUp) {
    EXPECT_EQ(traces_of("push -2.5, 1, \"Math\"; getVariable; push \"round\"; callMethod; trace\n"
                        "push 2, 3, 2, \"Math\"; getVariable; push \"pow\"; callMethod; trace\n"
                        "push 1, 5, 2, \"Math\"; getVariable; push \"max\"; callMethod; trace\n"
                        "push 0, \"Math\"; getVariable; push \"max\"; callMethod; trace\n"
                        "push 4, 1, \"Math\"; getVariable; push \"max\"; callMethod; trace\n"
                        "push 0, \"Math\"; getVariable; push \"random\"; callMethod; push 1; less2; trace"),
              (Lines{"-2", "9", "5", "-Infinity", "NaN", "true"}));
}

TEST_F(Avm1GlobalsTest, CallAndApplyChooseThis) {
    run("defineFunction f(a, b) { push \"this\"; getVariable; push \"tag\"; getMember; push \"a\"; "
        "getVariable; "
        "add2; push \"b\"; getVariable; add2; trace }\n"
        "push \"o\", \"tag\", \"o:\", 1; initObject; setVariable\n"
        "push 2, 1, \"o\"; getVariable; push 3, \"f\"; getVariable; push \"call\"; callMethod; pop\n"
        "push 4, 3, 2; initArray; push \"o\"; getVariable; push 2, \"f\"; getVariable; push \"apply\"; "
        "callMethod; "
        "pop\n"
        // A null this becomes the global object.
        "push \"_global\"; getVariable; push \"tag\", \"global:\"; setMember\n"
        "push 6, 5, null, 3, \"f\"; getVariable; push \"call\"; callMethod; pop");
    EXPECT_EQ(traces(), (Lines{"o:12", "o:34", "global:56"}));
}

TEST_F(Avm1GlobalsTest, ASnativeHandsOutBuiltIns) {
    EXPECT_EQ(
        traces_of("push \"&\", 1, 0, 100, 2, \"ASnative\"; callFunction; push undefined; callMethod; trace\n"
                  "push \"hi\", 1, 4, 100, 2, \"ASnative\"; callFunction; push undefined; callMethod; pop\n"
                  "push 100, 1, \"ASnative\"; callFunction; trace\n"
                  "push 0, 100, 2, \"ASnative\"; callFunction; typeOf; trace\n"
                  "push 0, 999, 2, \"ASnative\"; callFunction; typeOf; trace"),
        (Lines{"%26", "hi", "undefined", "function", "undefined"}));
}

// ASSetNative(object, group, "names", first): the names take the indices from `first` on, one each,
// empty ones too; a leading version hides a new member from older scripts, a member that exists
// keeps its flags.
TEST_F(Avm1GlobalsTest, ASSetNativeNamesBuiltInsByIndex) {
    // Math is group 200: abs 0, min 1, max 2, sin 3, cos 4.
    run("push \"o\", \"cos\", 5, 1; initObject; setVariable\n"
        "push 1, \"cos\", \"o\"; getVariable; push 3, \"ASSetPropFlags\"; callFunction; pop\n"
        "push \"abs,,8max,2sin,7cos\", 200, \"o\"; getVariable; push 3, \"ASSetNative\"; callFunction; pop",
        7);
    EXPECT_EQ(traces_of("push -3, 1, \"o\"; getVariable; push \"abs\"; callMethod; trace\n"
                        "push \"o\"; getVariable; push \"max\"; getMember; trace\n"
                        "push \"o\"; getVariable; push \"2sin\"; getMember; typeOf; trace\n"
                        "push 0, 1, \"o\"; getVariable; push \"cos\"; callMethod; trace\n"
                        "push \"o\"; getVariable; enumerate2\n"
                        "next: storeRegister 0; push null; equals2; if done; push r:0; trace; jump next\n"
                        "done:",
                        7),
              (Lines{"3", "undefined", "function", "1", "2sin", "max", "abs"}));
    EXPECT_EQ(traces_of("push 4, 9, 2, \"o\"; getVariable; push \"max\"; callMethod; trace", 8), Lines{"9"});
}

// ASSetNativeAccessor(object, group, "names", first): each name reads through index first + 2k and
// writes through the one after it; an existing member becomes the accessor.
TEST_F(Avm1GlobalsTest, ASSetNativeAccessorPairsGettersWithSetters) {
    vm.natives().add(900, 0, [](NativeCall&) { return Value("read"); });
    vm.natives().add(900, 1, [](NativeCall& call) {
        call.vm.host().log.trace("written " + call.vm.to_string(call.arg(0)));
        return Value();
    });
    vm.natives().add(900, 2, [](NativeCall&) { return Value("read only"); });
    EXPECT_EQ(traces_of("push \"o\", \"p\", 1, 1; initObject; setVariable\n"
                        "push -2, \",p,q,9r\", 900, \"o\"; getVariable; push 4, \"ASSetNativeAccessor\"; "
                        "callFunction; pop\n"
                        "push \"o\"; getVariable; push \"p\"; getMember; trace\n"
                        "push \"o\"; getVariable; push \"p\", 5; setMember\n"
                        "push \"o\"; getVariable; push \"q\"; getMember; trace\n"
                        "push \"o\"; getVariable; push \"q\", 6; setMember\n"
                        "push \"o\"; getVariable; push \"q\"; getMember; trace\n"
                        "push \"o\"; getVariable; push \"r\"; getMember; trace",
                        8),
              (Lines{"read", "written 5", "read only", "read only", "undefined"}));
    // Indices beyond the table's range name nothing.
    EXPECT_EQ(traces_of("push 2147483647, \"x,y\", 900, \"o\"; getVariable; push 4, \"ASSetNativeAccessor\"; "
                        "callFunction; pop\n"
                        "push \"o\"; getVariable; push \"x\"; getMember; trace"),
              Lines{"undefined"});
}

// Every built-in class's constructor, Object's and Function's too, has Function as its own
// `constructor`.
TEST_F(Avm1GlobalsTest, BuiltInConstructorsWereMadeByFunction) {
    for (const char* name : {"Object", "Function", "Number", "Array", "XML"}) {
        std::string source = std::string("push \"constructor\", 1, \"") + name +
                             "\"; getVariable; push \"hasOwnProperty\"; callMethod; trace\n"
                             "push \"" +
                             name +
                             "\"; getVariable; push \"constructor\"; getMember; push \"Function\"; "
                             "getVariable; strictEquals; trace";
        EXPECT_EQ(traces_of(source), (Lines{"true", "true"})) << name;
    }
}

// What a player without capture devices, printer or sockets answers.
TEST_F(Avm1GlobalsTest, DevicesPrintingAndSocketsAreAbsent) {
    struct Case {
        const char* script;
        const char* result;
    };
    const Case cases[] = {
        {R"(push 0, "Camera"; getVariable; push "get"; callMethod; trace)", "null"},
        {R"(push "Camera"; getVariable; push "names"; getMember; push "length"; getMember; trace)", "0"},
        {R"(push 0, "Microphone"; getVariable; push "get"; callMethod; trace)", "null"},
        {R"(push 0, 0, "PrintJob"; newObject; push "start"; callMethod; trace)", "false"},
        {R"(push 1024, "localhost", 2, 0, "XMLSocket"; newObject; push "connect"; callMethod; trace)",
         "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(traces_of(c.script), Lines{c.result}) << c.script;
}

// A snapshot made by a script holds no text. Its methods are seen from SWF 6 on, and for..in lists
// them even for SWF 5 scripts.
TEST_F(Avm1GlobalsTest, TextSnapshotOfNoText) {
    run(R"(push "s", 0, "TextSnapshot"; newObject; setVariable)");
    EXPECT_EQ(traces_of(R"(push 0, "s"; getVariable; push "getCount"; callMethod; trace
                           push "a", 0, 2, "s"; getVariable; push "findText"; callMethod; trace
                           push 0, "s"; getVariable; push "getText"; callMethod; typeOf; trace)",
                        6),
              (Lines{"0", "-1", "string"}));
    EXPECT_EQ(traces_of(R"(push "s"; getVariable; push "getCount"; getMember; trace
                           push "s"; getVariable; enumerate2; trace)",
                        5),
              (Lines{"undefined", "getTextRunInfo"}));
}

// Function(x) gives x back (a class extending Function gets it from super(x)); `new Function(x)` still
// gives the object under construction, and Function() without an argument a plain object.
TEST_F(Avm1GlobalsTest, FunctionHandsBackItsArgument) {
    EXPECT_EQ(traces_of(R"(push "x", 1, "Function"; callFunction; trace
                           push 0, "Function"; callFunction; typeOf; trace
                           push "y", 1, "Function"; newObject; typeOf; trace)"),
              (Lines{"x", "object", "object"}));
}

TEST_F(Avm1GlobalsTest, AsBroadcasterCallsEveryListener) {
    run("push \"b\", 0; initObject; setVariable\n"
        "push \"b\"; getVariable; push 1, \"AsBroadcaster\"; getVariable; push \"initialize\"; callMethod; "
        "pop\n"
        "push \"l1\", \"onPing\"; defineFunction (x) { push \"one \", \"x\"; getVariable; add2; trace }; "
        "push 1; "
        "initObject; setVariable\n"
        "push \"l2\", \"onPing\"; defineFunction (x) { push \"two \", \"x\"; getVariable; add2; trace }; "
        "push 1; "
        "initObject; setVariable\n"
        "push \"l1\"; getVariable; push 1, \"b\"; getVariable; push \"addListener\"; callMethod; pop\n"
        "push \"l2\"; getVariable; push 1, \"b\"; getVariable; push \"addListener\"; callMethod; pop\n"
        "push \"l1\"; getVariable; push 1, \"b\"; getVariable; push \"addListener\"; callMethod; pop\n"
        "push \"a\", \"onPing\", 2, \"b\"; getVariable; push \"broadcastMessage\"; callMethod; trace\n"
        "push \"l2\"; getVariable; push 1, \"b\"; getVariable; push \"removeListener\"; callMethod; trace\n"
        "push \"c\", \"onPing\", 2, \"b\"; getVariable; push \"broadcastMessage\"; callMethod; pop\n"
        "push \"b\"; getVariable; push \"_listeners\"; getMember; push \"length\"; getMember; trace");
    EXPECT_EQ(traces(), (Lines{"two a", "one a", "true", "true", "one c", "1"}));
}

TEST_F(Avm1GlobalsTest, TimersRunOnTheHostClock) {
    run("defineFunction tick(what) { push \"what\"; getVariable; trace }\n"
        "push \"every 100\", 100, \"tick\"; getVariable; push 3, \"setInterval\"; callFunction; trace\n"
        "push \"once at 150\", 150, \"tick\"; getVariable; push 3, \"setTimeout\"; callFunction; trace\n"
        "push \"o\", \"m\", \"tick\"; getVariable; push 1; initObject; setVariable\n"
        "push \"method\", 250, \"m\", \"o\"; getVariable; push 4, \"setInterval\"; callFunction; trace\n"
        "push 100, 1, \"setInterval\"; callFunction; trace");
    EXPECT_EQ(traces(), (Lines{"1", "2", "3", "undefined"}));
    host.log.clear();
    host.clock.advance(99);
    vm.run_due_timers();
    EXPECT_TRUE(traces().empty());
    host.clock.advance(201); // at 300: due were 100, 150, 200, 250, 300
    vm.run_due_timers();
    EXPECT_EQ(traces(), (Lines{"every 100", "once at 150", "every 100", "method", "every 100"}));
    host.log.clear();
    run("push 1, 1, \"clearInterval\"; callFunction; pop");
    host.log.clear();
    host.clock.advance(200);
    vm.run_due_timers();
    EXPECT_EQ(traces(), Lines{"method"});
}

} // namespace
} // namespace mv::engine::avm1::testing
