// Members and prototypes: inheritance through __proto__, getters and setters (addProperty), watch
// points, __resolve, ASSetPropFlags and its version flags, for..in order, classes (Extends, super,
// instanceof, implements).
#include "avm1_test_support.h"

namespace mv::engine::avm1::testing {
namespace {

using Avm1ObjectTest = VmTest;

TEST_F(Avm1ObjectTest, MembersAreInheritedThroughProto) {
    run("push \"base\", \"shared\", \"from base\", 1; initObject; setVariable\n"
        "push \"o\", \"__proto__\", \"base\"; getVariable; push 1; initObject; setVariable\n"
        "push \"o\"; getVariable; push \"shared\"; getMember; trace\n"
        "push \"shared\", 1, \"o\"; getVariable; push \"hasOwnProperty\"; callMethod; trace\n"
        "push \"o\"; getVariable; push \"shared\", \"own\"; setMember\n"
        "push \"base\"; getVariable; push \"shared\"; getMember; trace\n"
        "push \"o\"; getVariable; push \"__proto__\", null; setMember\n"
        "push \"o\"; getVariable; push \"toString\"; getMember; trace");
    EXPECT_EQ(traces(), (Lines{"from base", "false", "from base", "undefined"}));
}

TEST_F(Avm1ObjectTest, AddPropertyRunsGettersAndSetters) {
    // o.addProperty("p", function () { return this._p * 2; }, function (v) { this._p = v; })
    run("push \"o\", 0; initObject; setVariable\n"
        "defineFunction (v) { push \"this\"; getVariable; push \"_p\", \"v\"; getVariable; setMember }\n"
        "defineFunction () { push \"this\"; getVariable; push \"_p\"; getMember; push 2; multiply; return }\n"
        "push \"p\", 3, \"o\"; getVariable; push \"addProperty\"; callMethod; trace\n"
        "push \"o\"; getVariable; push \"p\", 21; setMember\n"
        "push \"o\"; getVariable; push \"p\"; getMember; trace\n"
        // Inherited accessors run with the inheriting object as this.
        "push \"c\", \"__proto__\", \"o\"; getVariable; push 1; initObject; setVariable\n"
        "push \"c\"; getVariable; push \"p\", 1; setMember\n"
        "push \"c\"; getVariable; push \"p\"; getMember; trace; push \"o\"; getVariable; push \"p\"; "
        "getMember; trace\n"
        // Without a getter, or with a setter that is no function, nothing is added.
        "push 1, \"p2\", 2, \"o\"; getVariable; push \"addProperty\"; callMethod; trace");
    EXPECT_EQ(traces(), (Lines{"true", "42", "2", "42", "false"}));
}

TEST_F(Avm1ObjectTest, WatchSeesEveryWriteAndMayChangeIt) {
    // o.watch("v", function (name, old, value, data) { trace(name + old + value + data); return value * 10;
    // }, "!")
    run("push \"o\", 0; initObject; setVariable\n"
        "push \"!\"\n"
        "defineFunction (n, o, v, d) { push \"n\"; getVariable; push \"o\"; getVariable; add2; push \"v\"; "
        "getVariable; add2; push \"d\"; getVariable; add2; trace; push \"v\"; getVariable; push 10; "
        "multiply; return }\n"
        "push \"v\", 3, \"o\"; getVariable; push \"watch\"; callMethod; pop\n"
        "push \"o\"; getVariable; push \"v\", 1; setMember\n"
        "push \"o\"; getVariable; push \"v\", 2; setMember\n"
        "push \"o\"; getVariable; push \"v\"; getMember; trace\n"
        "push \"v\", 1, \"o\"; getVariable; push \"unwatch\"; callMethod; trace\n"
        "push \"o\"; getVariable; push \"v\", 5; setMember; push \"o\"; getVariable; push \"v\"; getMember; "
        "trace",
        7);
    EXPECT_EQ(traces(), (Lines{"vundefined1!", "v102!", "20", "true", "5"}));
}

TEST_F(Avm1ObjectTest, WatchSeesInheritedValuesRecursesBoundedlyAndSurvivesThrows) {
    // The old value comes from the prototype; a callback that throws leaves the member undefined; one
    // that writes its own member runs again, 65 deep at most.
    run("push \"p\", \"v\", \"inherited\", 1; initObject; setVariable\n"
        "push \"o\", \"__proto__\", \"p\"; getVariable; push 1; initObject; setVariable\n"
        "push null; defineFunction (n, old, v) { push \"old\"; getVariable; trace; push \"v\"; getVariable; "
        "return }\n"
        "push \"v\", 3, \"o\"; getVariable; push \"watch\"; callMethod; pop\n"
        "push \"o\"; getVariable; push \"v\", 1; setMember\n"
        "push null; defineFunction () { push \"bad\"; throw }\n"
        "push \"v\", 3, \"o\"; getVariable; push \"watch\"; callMethod; pop\n"
        "try e { push \"o\"; getVariable; push \"v\", 2; setMember } catch { push \"e\"; getVariable; trace "
        "}\n"
        "finally { }\n"
        "push \"o\"; getVariable; push \"v\"; getMember; trace\n"
        "push \"calls\", 0; setVariable\n"
        "push null; defineFunction () { push \"calls\", \"calls\"; getVariable; increment; setVariable\n"
        "  push \"o\"; getVariable; push \"v\", 0; setMember; push 1; return }\n"
        "push \"v\", 3, \"o\"; getVariable; push \"watch\"; callMethod; pop\n"
        "push \"o\"; getVariable; push \"v\", 5; setMember; push \"calls\"; getVariable; trace",
        7);
    EXPECT_EQ(traces(), (Lines{"inherited", "bad", "undefined", "65"}));
}

TEST_F(Avm1ObjectTest, ResolveAnswersForMissingMembers) {
    run("push \"o\", 0; initObject; setVariable\n"
        "push \"o\"; getVariable; push \"__resolve\"\n"
        "defineFunction (name) { push \"resolved \", \"name\"; getVariable; add2; return }; setMember\n"
        "push \"o\"; getVariable; push \"missing\"; getMember; trace\n"
        "push \"o\"; getVariable; push \"there\", 1; setMember; push \"o\"; getVariable; push \"there\"; "
        "getMember; "
        "trace");
    EXPECT_EQ(traces(), (Lines{"resolved missing", "1"}));
}

// Each object's newest member first, and what the prototype adds before the object's own.
TEST_F(Avm1ObjectTest, ForInListsInheritedMembersFirstNewestFirstAndSkipsHiddenOnes) {
    auto enumerate = [](std::string object) {
        return "push \"" + object + "\"; getVariable; enumerate2\n" + object +
               "_next: storeRegister 0; push null; equals2; if " + object + "_done; push r:0; trace; jump " +
               object + "_next\n" + object + "_done:";
    };
    run(std::string("push \"o\", 0; initObject; setVariable\n"
                    "push \"o\"; getVariable; push \"a\", 1; setMember\n"
                    "push \"o\"; getVariable; push \"b\", 2; setMember\n"
                    "push \"o\"; getVariable; push \"c\", 3; setMember\n"
                    "push \"o\"; getVariable; push \"a\", 4; setMember\n"
                    "push 1, \"b\", \"o\"; getVariable; push 3, \"ASSetPropFlags\"; callFunction; pop\n"
                    "push \"c2\", \"__proto__\", \"o\"; getVariable; push 1; initObject; setVariable\n"
                    "push \"c2\"; getVariable; push \"own\", 0; setMember\n") +
        enumerate("o") + enumerate("c2"));
    EXPECT_EQ(traces(), (Lines{"c", "a", "c", "a", "own"}));
}

// The names sit on an undefined end mark, not null (loops compiled with `== null` see no difference).
TEST_F(Avm1ObjectTest, ForInNamesSitOnAnUndefinedMark) {
    EXPECT_EQ(traces_of("push \"first\", \"a\", 1, 1; initObject; enumerate2\n"
                        "trace; typeOf; trace; trace"),
              (Lines{"a", "undefined", "first"}));
}

TEST_F(Avm1ObjectTest, VersionFlagsHideMembersFromOlderScripts) {
    // ASSetPropFlags(o, "p", 0x4000 (SWF 10 and later), 0), then read and write from SWF 8 and 10.
    run("push \"o\", \"p\", \"here\", 1; initObject; setVariable\n"
        "push 0, 16384, \"p\", \"o\"; getVariable; push 4, \"ASSetPropFlags\"; callFunction; pop",
        8);
    run("push \"o\"; getVariable; push \"p\"; getMember; trace\n"
        "push \"p\", 1, \"o\"; getVariable; push \"hasOwnProperty\"; callMethod; trace",
        8);
    run("push \"o\"; getVariable; push \"p\"; getMember; trace", 10);
    // A write from the older script replaces the hidden member with a visible one.
    run("push \"o\"; getVariable; push \"p\", \"new\"; setMember; push \"o\"; getVariable; push \"p\"; "
        "getMember; "
        "trace",
        8);
    EXPECT_EQ(traces(), (Lines{"undefined", "true", "here", "new"}));
}

TEST_F(Avm1ObjectTest, ReadOnlyMembersIgnoreWrites) {
    EXPECT_EQ(traces_of("push \"Math\"; getVariable; push \"PI\", 3; setMember; push \"Math\"; getVariable; "
                        "push \"PI\"; getMember; push 3; greater; trace"),
              Lines{"true"});
    // Built-ins that came with SWF 6 are hidden from SWF 5 scripts.
    EXPECT_EQ(traces_of("push 0; initObject; push \"hasOwnProperty\"; getMember; typeOf; trace", 5),
              Lines{"undefined"});
}

TEST_F(Avm1ObjectTest, ClassesWithExtendsSuperAndInstanceOf) {
    // class Base { function Base(n) { this.n = n; } function hello() { return "base " + this.n; } }
    // class Sub extends Base { function Sub() { super(7); } function hello() { return "sub/" + super.hello();
    // } }
    run("defineFunction2 Base(n:1) registers=2 { push \"this\"; getVariable; push \"n\", r:1; setMember }\n"
        "push \"Base\"; getVariable; push \"prototype\"; getMember; push \"hello\"\n"
        "defineFunction2 () registers=2 preloadThis { push \"base \", r:1, \"n\"; getMember; add2; return }\n"
        "setMember\n"
        "defineFunction2 Sub() registers=2 preloadSuper { push 7, 1, r:1, undefined; callMethod; pop }\n"
        "push \"Sub\"; getVariable; push \"Base\"; getVariable; extends\n"
        "push \"Sub\"; getVariable; push \"prototype\"; getMember; push \"hello\"\n"
        "defineFunction2 () registers=2 preloadSuper { push \"sub/\", 0, r:1, \"hello\"; callMethod; add2; "
        "return }\n"
        "setMember\n"
        "push \"s\", 0, \"Sub\"; newObject; setVariable\n"
        "push 0, \"s\"; getVariable; push \"hello\"; callMethod; trace\n"
        "push \"s\"; getVariable; push \"Base\"; getVariable; instanceOf; trace\n"
        "push \"Sub\"; getVariable; push \"s\"; getVariable; castOp; typeOf; trace\n"
        "push \"s\"; getVariable; push \"Object\"; getVariable; instanceOf; trace\n"
        "push \"s\"; getVariable; push \"Error\"; getVariable; instanceOf; trace",
        7);
    EXPECT_EQ(traces(), (Lines{"sub/base 7", "true", "object", "true", "false"}));
}

// A class extending Date, XML or XMLNode makes objects of that kind, which the built-in constructor
// sets up when super(...) runs it.
TEST_F(Avm1ObjectTest, ClassesExtendingBuiltInsMakeObjectsOfTheirKind) {
    struct Case {
        const char* base;
        const char* super_arguments; // pushed, last first, with their count
        const char* check;           // traces from `s`
        Lines result;
    };
    const Case cases[] = {
        {"Date", "123456, 1", R"(push 0, "s"; getVariable; push "getTime"; callMethod; trace)", {"123456"}},
        {"XML",
         "\"<a b='1'/>\", 1",
         R"(push "s"; getVariable; push "firstChild"; getMember; push "nodeName"; getMember; trace
            push 0, "s"; getVariable; push "toString"; callMethod; trace)",
         {"a", "<a b=\"1\" />"}},
        {"XMLNode",
         "\"n\", 1, 2",
         R"(push "s"; getVariable; push "nodeName"; getMember; trace
            push "s"; getVariable; push "nodeType"; getMember; trace)",
         {"n", "1"}},
    };
    for (const Case& c : cases) {
        std::string source =
            std::string("defineFunction2 Sub() registers=2 preloadSuper { push ") + c.super_arguments +
            ", r:1, undefined; callMethod; pop }\n"
            "push \"Sub\"; getVariable; push \"" +
            c.base +
            "\"; getVariable; extends\n"
            "push \"s\", 0, \"Sub\"; newObject; setVariable\n" +
            c.check + "\npush \"s\"; getVariable; push \"" + c.base + "\"; getVariable; instanceOf; trace";
        Lines expected = c.result;
        expected.push_back("true");
        EXPECT_EQ(traces_of(source, 7), expected) << c.base;
    }
}

TEST_F(Avm1ObjectTest, SuperCalledByNameRunsTheSuperclassConstructor) {
    // AS1 style: B.prototype = new A(); function B() { super(); } and super.__proto__ looks above.
    run("defineFunction A() { push \"A for \", \"this\"; getVariable; push \"tag\"; getMember; add2; trace "
        "}\n"
        "defineFunction B() { push \"this\"; getVariable; push \"tag\", \"b\"; setMember; push 0, \"super\"; "
        "callFunction; pop\n"
        "  push \"super\"; getVariable; push \"__proto__\"; getMember; push \"Object\"; getVariable; "
        "push \"prototype\"; getMember; strictEquals; trace }\n"
        "push \"B\"; getVariable; push \"prototype\", 0, \"A\"; newObject; setMember\n"
        "push 0, \"B\"; newObject; pop",
        6);
    EXPECT_EQ(traces(), (Lines{"A for ", "A for b", "true"}));
}

TEST_F(Avm1ObjectTest, InstanceOfReadsTheClassesOwnPrototypeAsStored) {
    // An inherited prototype does not count, a getter for it does not run, a primitive class or
    // prototype is boxed by the global String of the moment, and a primitive is no instance.
    run("push \"_global\"; getVariable; push \"String\"\n"
        "defineFunction (v) { push \"boxed \", \"v\"; getVariable; add2; trace }; setMember\n"
        "push \"p\", 0; initObject; setVariable\n"
        "push \"o\", \"__proto__\", \"p\"; getVariable; push 1; initObject; setVariable\n"
        "push \"c\", \"__proto__\", \"prototype\", \"p\"; getVariable; push 1; initObject; push 1; "
        "initObject; "
        "setVariable\n"
        "push \"o\"; getVariable; push \"c\"; getVariable; instanceOf; trace\n"
        "push null; defineFunction () { push \"getter\"; trace; push \"p\"; getVariable; return }\n"
        "push \"prototype\", 3, \"c\"; getVariable; push \"addProperty\"; callMethod; pop\n"
        "push \"o\"; getVariable; push \"c\"; getVariable; instanceOf; trace\n"
        "push \"o\"; getVariable; push \"right\"; instanceOf; trace\n"
        "push \"Object\"; getVariable; push \"left\"; castOp; trace",
        8);
    EXPECT_EQ(traces(), (Lines{"false", "false", "boxed right", "false", "boxed left", "null"}));
}

TEST_F(Avm1ObjectTest, ImplementsMakesInstancesOfInterfaces) {
    run("defineFunction I() { }; defineFunction C() { }\n"
        "push \"I\"; getVariable; push 1, \"C\"; getVariable; implementsOp\n"
        "push 0, \"C\"; newObject; push \"I\"; getVariable; instanceOf; trace\n"
        "push \"I\"; getVariable; push 0; initObject; castOp; trace",
        7);
    EXPECT_EQ(traces(), (Lines{"true", "null"}));
}

TEST_F(Avm1ObjectTest, StringsOfObjects) {
    EXPECT_EQ(traces_of("push 0; initObject; trace; defineFunction () { }; trace\n"
                        "push \"toString\"; defineFunction () { push 4; return }; push 1; initObject; trace\n"
                        "push 0, \"Error\"; newObject; trace; push \"oops\", 1, \"Error\"; newObject; trace",
                        7),
              (Lines{"[object Object]", "[type Function]", "[type Object]", "Error", "oops"}));
}

} // namespace
} // namespace mv::engine::avm1::testing
