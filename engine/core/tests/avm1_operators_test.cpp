// The operators whose results differ by SWF version: Equals2, Less2/Greater, StrictEquals, Add2 and
// the SWF 4 arithmetic, run as scripts so objects' valueOf and toString take part.
#include "avm1_test_support.h"

namespace mv::engine::avm1::testing {
namespace {

struct Binary {
    const char* left; // assembler operands pushing one value each
    const char* right;
    int version;
    const char* result; // what trace prints
};

// Runs `left op right` for every case and compares what the script traces.
class Avm1OperatorsTest : public VmTest {
  protected:
    void check(const char* operation, std::initializer_list<Binary> cases) {
        for (const Binary& c : cases) {
            std::string source =
                std::string("push ") + c.left + "; push " + c.right + "; " + operation + "; trace";
            EXPECT_EQ(traces_of(source, c.version), Lines{c.result})
                << c.left << ' ' << operation << ' ' << c.right << " in SWF " << c.version;
        }
    }
};

TEST_F(Avm1OperatorsTest, LooseEquality) {
    check("equals2", {
                         {"true", "1", 5, "true"},
                         {"true", "\"1\"", 6, "true"},
                         {"true", "\"true\"", 6, "false"},
                         {"false", "\"0.000\"", 5, "true"},
                         {"undefined", "null", 5, "true"},
                         {"undefined", "0", 6, "false"},
                         {"null", "0", 7, "false"},
                         {"\"NaN\"", "NaN", 6, "false"},
                         {"\"0x10\"", "16", 6, "true"},
                         {"\"0x10\"", "16", 5, "false"},
                         {"\"abc\"", "\"abc\"", 5, "true"},
                         {"\"abc\"", "\"ABC\"", 5, "false"},
                     });
}

TEST_F(Avm1OperatorsTest, NanEqualsNanOnlyWithoutConversion) {
    run("push 0; push 0; divide; storeRegister 1; pop\n"
        "push r:1, r:1; equals2; trace\n"
        "push r:1, r:1; strictEquals; trace\n"
        "push r:1, r:1; equals; trace\n"
        "push \"NaN\", r:1; equals2; trace",
        6);
    EXPECT_EQ(traces(), (Lines{"true", "false", "false", "false"}));
}

TEST_F(Avm1OperatorsTest, ObjectsMeetPrimitivesThroughValueOf) {
    // o = {valueOf: function () { trace("valueOf"); return 1; }}; bare = {__proto__: undefined}
    const char* setup =
        "push \"o\", \"valueOf\"; defineFunction () { push \"valueOf\"; trace; push 1; return }\n"
        "push 1; initObject; setVariable\n"
        "push \"bare\", 0; initObject; pushDuplicate; push \"__proto__\", undefined; setMember\n"
        "setVariable\n";
    run(std::string(setup) + "push \"o\"; getVariable; push 1; equals2; trace\n"
                             "push \"bare\"; getVariable; push undefined; equals2; trace\n"
                             "push \"o\"; getVariable; push \"o\"; getVariable; equals2; trace",
        6);
    EXPECT_EQ(traces(), (Lines{"valueOf", "true", "true", "true"}));
}

TEST_F(Avm1OperatorsTest, Swf5ComparesTwoObjectsByValueOf) {
    // new Number(1) == new Number(1): true in SWF 5, identity from SWF 6 on.
    const char* source = "push 1, 1, \"Number\"; newObject; push 1, 1, \"Number\"; newObject; equals2; trace";
    EXPECT_EQ(traces_of(source, 5), Lines{"true"});
    EXPECT_EQ(traces_of(source, 6), Lines{"false"});
    // Object(1) boxes the number the way member access does.
    EXPECT_EQ(traces_of("push 1, 1, \"Object\"; callFunction; push 1; equals2; trace", 6), Lines{"true"});
}

TEST_F(Avm1OperatorsTest, LessThan) {
    check("less2", {
                       {"1", "2", 5, "true"},
                       {"true", "\"true\"", 5, "undefined"},
                       {"\"a\"", "\"b\"", 6, "true"},
                       {"\"b\"", "\"A\"", 6, "false"},
                       {"\"10\"", "9", 6, "false"},
                       {"undefined", "1", 6, "true"},
                       {"undefined", "1", 7, "undefined"},
                   });
    check("greater", {
                         {"2", "1", 6, "true"},
                         {"1", "NaN", 6, "undefined"},
                     });
}

TEST_F(Avm1OperatorsTest, AnObjectWithoutPrimitiveMakesComparisonsFalse) {
    // {} < 0 is false, not undefined, and the right side is never converted.
    const char* source = "push 0; initObject; push \"o\", \"valueOf\"\n"
                         "defineFunction () { push \"converted\"; trace; push 1; return }\n"
                         "push 1; initObject; setVariable; push \"o\"; getVariable; less2; trace";
    EXPECT_EQ(traces_of(source, 6), Lines{"false"});
    // A clip counts as NaN instead, even with a valueOf of its own, which is never asked.
    EXPECT_EQ(traces_of("push 1, \"this\"; getVariable; less2; trace", 6), Lines{"undefined"});
    run("push \"this\"; getVariable; push \"valueOf\"\n"
        "defineFunction () { push \"asked\"; trace; push 5; return }; setMember",
        7);
    EXPECT_EQ(traces_of("push \"this\"; getVariable; push \"18\"; less2; trace\n"
                        "push \"this\"; getVariable; push 1; add2; trace\n"
                        "push \"this\"; getVariable; push \"!\"; add2; trace",
                        7),
              (Lines{"undefined", "NaN", "_level0!"}));
}

TEST_F(Avm1OperatorsTest, Addition) {
    check("add2", {
                      {"1", "2", 6, "3"},
                      {"\"1\"", "2", 6, "12"},
                      {"1", "\"2\"", 6, "12"},
                      {"true", "1", 6, "2"},
                      {"\"a\"", "undefined", 6, "a"},
                      {"\"a\"", "undefined", 7, "aundefined"},
                      {"\"a\"", "null", 6, "anull"},
                      {"undefined", "1", 6, "1"},
                      {"undefined", "1", 7, "NaN"},
                  });
    // SWF 4's add is numeric, strings read by their prefix; dividing by zero is an error string.
    check("add",
          {{"\"300\"", "\"150a\"", 4, "450"}, {"\"ab\"", "\"cd\"", 4, "0"}, {"\"1\"", "\"2\"", 6, "3"}});
    check("divide", {{"1", "0", 4, "#ERROR#"}, {"1", "0", 5, "Infinity"}, {"-1", "0", 6, "-Infinity"}});
}

TEST_F(Avm1OperatorsTest, AdditionConvertsObjectsThroughValueOfThenToString) {
    // a = {toString: function () { return "X"; }}: a + "s" is "Xs", a + a and 1 + a are NaN.
    run("push \"a\", \"toString\"; defineFunction () { push \"X\"; return }; push 1; initObject; "
        "setVariable\n"
        "push \"a\"; getVariable; push \"s\"; add2; trace\n"
        "push \"s\", \"a\"; getVariable; add2; trace\n"
        "push \"a\"; getVariable; push \"a\"; getVariable; add2; trace\n"
        "push 1, \"a\"; getVariable; add2; trace",
        7);
    EXPECT_EQ(traces(), (Lines{"Xs", "sX", "NaN", "NaN"}));
}

TEST_F(Avm1OperatorsTest, Swf4ResultsPrintAsNumbers) {
    // They are booleans all the same.
    EXPECT_EQ(traces_of("push 1, 1; equals; typeOf; trace; push true; trace", 4), (Lines{"boolean", "1"}));
    check("equals", {{"1", "1", 4, "1"}, {"1", "2", 4, "0"}, {"1", "1", 5, "true"}});
    check("less", {{"1", "2", 4, "1"}, {"2", "1", 5, "false"}});
    check("and", {{"1", "\"x\"", 4, "0"}, {"1", "2", 4, "1"}, {"1", "\"x\"", 7, "true"}});
    check("stringEquals", {{"\"a\"", "\"a\"", 4, "1"}, {"\"a\"", "\"b\"", 6, "false"}});
}

TEST_F(Avm1OperatorsTest, BitwiseOperatorsWorkOn32Bits) {
    check("bitURShift",
          {{"-3", "1", 7, "2147483646"}, {"3", "32", 7, "3"}, {"4294967295", "0", 7, "4294967295"}});
    check("bitLShift", {{"1", "31", 7, "-2147483648"}, {"1", "33", 7, "2"}});
    check("bitRShift", {{"-8", "1", 7, "-4"}});
    check("bitAnd", {{"4294967295", "1", 7, "1"}, {"\"x\"", "1", 7, "0"}});
    check("bitOr", {{"4294967296.5", "2", 7, "2"}});
    check("bitXor", {{"-1", "1", 7, "-2"}});
    check("modulo", {{"7", "-3", 7, "1"}, {"-7", "3", 7, "-1"}, {"1", "0", 7, "NaN"}});
}

TEST_F(Avm1OperatorsTest, ToIntegerWrapsAndTypeOfNamesTheKind) {
    EXPECT_EQ(
        traces_of(
            "push 4294967295; toInteger; trace; push -10.5; toInteger; trace; push \"x\"; toInteger; trace"),
        (Lines{"-1", "-10", "0"}));
    EXPECT_EQ(traces_of("push undefined; typeOf; trace; push null; typeOf; trace; push 1; typeOf; trace\n"
                        "push \"this\"; getVariable; typeOf; trace; defineFunction () { }; typeOf; trace"),
              (Lines{"undefined", "null", "number", "movieclip", "function"}));
}

} // namespace
} // namespace mv::engine::avm1::testing
