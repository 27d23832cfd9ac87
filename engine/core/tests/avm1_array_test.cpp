// Array: the constructor, `length` and numeric members, every method with the reference player's edge
// cases, sort and sortOn with their options and the reference's order of comparisons, and safety
// against arrays that hold themselves or claim billions of elements.
#include "avm1_test_support.h"

#include "avm1/array_object.h"

#include <algorithm>
#include <cmath>

namespace mv::engine::avm1::testing {
namespace {

class ArrayTest : public VmTest {
  protected:
    Object* array_of(std::vector<Value> elements) { return vm.new_array(elements); }
    // The elements joined by "|" (holes and undefined as SWF 10 prints them).
    std::string joined(const Value& array) {
        return vm.to_string(vm.call_method(*array.as_object(), "join", std::vector<Value>{"|"}));
    }
    Value length_of(const Value& array) { return vm.get_member(array, "length"); }
    Value call(Object* array, std::string_view method, std::vector<Value> args) {
        return vm.call_method(*array, method, args);
    }
    Value array_class() { return vm.get_variable(*root, "Array"); }
};

TEST_F(ArrayTest, ConstructorTakesALengthOrTheElements) {
    struct Case {
        std::vector<Value> args;
        const char* joined;
        double length;
    };
    const Case cases[] = {
        {{}, "", 0},
        {{3}, "undefined|undefined|undefined", 3},
        {{1, 2}, "1|2", 2},
        {{"3"}, "3", 1},
        {{Value::null()}, "null", 1},
    };
    for (const Case& c : cases) {
        Value array = vm.construct(array_class(), c.args);
        EXPECT_EQ(joined(array), c.joined);
        EXPECT_EQ(length_of(array), Value(c.length));
        // Called as a function it makes the same array.
        EXPECT_EQ(joined(vm.call(array_class(), Value(), c.args)), c.joined);
    }
    EXPECT_EQ(length_of(vm.construct(array_class(), std::vector<Value>{4294967295.0})), Value(4294967295.0));
}

// Elements are ordinary members whose names are indices: writing one at or past the end extends the
// array, writing `length` truncates or extends it; other names leave the length alone.
TEST_F(ArrayTest, LengthFollowsNumericMembers) {
    EXPECT_EQ(traces_of(R"(
        push "a"; push 0; initArray; setVariable
        push "a"; getVariable; push 5; push "x"; setMember
        push "a"; getVariable; push "length"; getMember; trace
        push "a"; getVariable; push "7"; push "y"; setMember
        push "a"; getVariable; push "length"; getMember; trace
        push "a"; getVariable; push "09"; push "z"; setMember
        push "a"; getVariable; push "-1"; push "z"; setMember
        push "a"; getVariable; push "name"; push "z"; setMember
        push "a"; getVariable; push "length"; getMember; trace
        push "a"; getVariable; push "length"; push 6; setMember
        push "a"; getVariable; push 7; getMember; trace
        push "a"; getVariable; push 5; getMember; trace
        push "a"; getVariable; push "length"; push 10; setMember
        push "a"; getVariable; push "length"; getMember; trace
        push "a"; getVariable; push "09"; getMember; trace
        push "a"; getVariable; push "LENGTH"; getMember; trace
    )"),
              (Lines{"6", "8", "8", "undefined", "x", "10", "z", "undefined"}));
    // Before SWF 7 member names ignore case.
    EXPECT_EQ(traces_of(R"(push 1; push 2; push 2; initArray; push "LENGTH"; getMember; trace)", 6),
              (Lines{"2"}));
}

// addProperty can give an array a `length` getter of its own: reading `length` calls it, while the
// methods go on with the elements the array holds.
TEST_F(ArrayTest, AnAddedLengthPropertyIsReadBeforeTheLength) {
    EXPECT_EQ(traces_of(R"(
        push "a"; push 3, 2, 1, 3; initArray; setVariable
        push null
        defineFunction () { push 10; return }
        push "length", 3, "a"; getVariable; push "addProperty"; callMethod; trace
        push "a"; getVariable; push "length"; getMember; trace
        push 1, 1, "a"; getVariable; push "push"; callMethod; trace
        push 0, "a"; getVariable; push "join"; callMethod; trace
    )"),
              (Lines{"true", "10", "4", "1,2,3,1"}));
}

// An element addProperty turns into a getter reads through the getter, while the methods still see the
// value it held.
TEST_F(ArrayTest, AnElementMadeAGetterKeepsItsValueForTheMethods) {
    EXPECT_EQ(traces_of(R"(
        push "a"; push 3, 2, 1, 3; initArray; setVariable
        push null
        defineFunction () { push 10; return }
        push 2, 3, "a"; getVariable; push "addProperty"; callMethod; trace
        push "a"; getVariable; push 2; getMember; trace
        push 0, "a"; getVariable; push "join"; callMethod; trace
        push 0, "a"; getVariable; push "pop"; callMethod; trace
    )"),
              (Lines{"true", "10", "1,2,3", "3"}));
}

TEST_F(ArrayTest, PushPopShiftAndUnshift) {
    Object* a = array_of({});
    EXPECT_EQ(call(a, "pop", {}), Value());
    EXPECT_EQ(call(a, "shift", {}), Value());
    EXPECT_EQ(call(a, "push", {1, 2}), Value(2));
    EXPECT_EQ(call(a, "unshift", {"x", "y"}), Value(4));
    EXPECT_EQ(joined(a), "x|y|1|2");
    EXPECT_EQ(call(a, "shift", {}), Value("x"));
    EXPECT_EQ(call(a, "pop", {}), Value(2));
    EXPECT_EQ(joined(a), "y|1");
    EXPECT_EQ(length_of(a), Value(2));
    EXPECT_EQ(call(a, "push", {}), Value(2));
    // Holes move with the elements.
    Object* holes = array_of({});
    vm.set_member(holes, "2", Value("c"));
    call(holes, "unshift", {"u"});
    EXPECT_EQ(joined(holes), "u|undefined|undefined|c");
    EXPECT_EQ(holes->find_own("1", 10), nullptr);
    call(holes, "shift", {});
    EXPECT_EQ(holes->find_own("1", 10), nullptr);
    EXPECT_NE(holes->find_own("2", 10), nullptr);
    EXPECT_EQ(holes->find_own("3", 10), nullptr);
}

TEST_F(ArrayTest, ConcatSliceAndSplice) {
    Object* a = array_of({1, 2});
    Value nested = vm.new_array(std::vector<Value>{Value(vm.new_array(std::vector<Value>{6, 7}))});
    Value joined_all = call(a, "concat", {3, Value(array_of({4, 5})), nested});
    EXPECT_EQ(joined(joined_all), "1|2|3|4|5|6,7");
    EXPECT_EQ(length_of(joined_all), Value(6));
    EXPECT_EQ(joined(a), "1|2");

    struct Case {
        const char* method;
        std::vector<Value> args;
        const char* result;   // joined, or "undefined"
        const char* original; // the array afterwards
    };
    const Case cases[] = {
        {"slice", {1, 3}, "b|c", "a|b|c|d|e"},
        {"slice", {-2}, "d|e", "a|b|c|d|e"},
        {"slice", {1, -1}, "b|c|d", "a|b|c|d|e"},
        {"slice", {3, 1}, "", "a|b|c|d|e"},
        {"slice", {}, "a|b|c|d|e", "a|b|c|d|e"},
        {"splice", {}, "undefined", "a|b|c|d|e"},
        {"splice", {Value()}, "undefined", "a|b|c|d|e"},
        {"splice", {Value::null()}, "a|b|c|d|e", ""},
        {"splice", {2}, "c|d|e", "a|b"},
        {"splice", {6}, "", "a|b|c|d|e"},
        {"splice", {2, 2}, "c|d", "a|b|e"},
        {"splice", {2, Value()}, "undefined", "a|b|c|d|e"},
        {"splice", {2, -2}, "undefined", "a|b|c|d|e"},
        {"splice", {2, 8}, "c|d|e", "a|b"},
        {"splice", {1, 3, "x"}, "b|c|d", "a|x|e"},
        {"splice", {1, 2, "x", "y", "z"}, "b|c", "a|x|y|z|d|e"},
        {"splice", {-9, 0, "w"}, "", "w|a|b|c|d|e"},
        {"splice", {-2, 1}, "d", "a|b|c|e"},
    };
    for (const Case& c : cases) {
        Object* original = array_of({"a", "b", "c", "d", "e"});
        Value result = call(original, c.method, c.args);
        EXPECT_EQ(result.is_undefined() ? std::string("undefined") : joined(result), c.result) << c.method;
        EXPECT_EQ(joined(original), c.original) << c.method;
        std::string_view after = c.original;
        double count =
            after.empty() ? 0 : static_cast<double>(std::count(after.begin(), after.end(), '|') + 1);
        EXPECT_EQ(length_of(original), Value(count)) << c.method;
    }
}

// join and toString print undefined as the script's version does; reverse swaps pairs from the ends
// in, storing every swapped position (holes included) and leaving the middle one as it is.
TEST_F(ArrayTest, JoinAndReverse) {
    Object* a = array_of({1, Value(), Value::null(), "x"});
    EXPECT_EQ(vm.to_string(call(a, "join", {})), "1,undefined,null,x");
    EXPECT_EQ(vm.to_string(call(a, "join", {Value()})), "1,undefined,null,x");
    EXPECT_EQ(vm.to_string(call(a, "join", {" - "})), "1 - undefined - null - x");

    Object* holes = array_of({});
    vm.set_member(holes, "2", Value(3));
    vm.set_member(holes, "4", Value(5));
    EXPECT_EQ(call(holes, "reverse", {}), Value(holes));
    EXPECT_EQ(joined(holes), "5|undefined|3|undefined|undefined");
    for (const char* name : {"0", "1", "3", "4"})
        EXPECT_NE(holes->find_own(name, 10), nullptr) << name;
    Object* middle_hole = array_of({});
    vm.set_member(middle_hole, "2", Value(3));
    call(middle_hole, "reverse", {});
    EXPECT_EQ(middle_hole->find_own("1", 10), nullptr);
    EXPECT_EQ(joined(middle_hole), "3|undefined|undefined");
    EXPECT_EQ(traces_of(R"(push "x"; push undefined; push 1; push 3; initArray; trace)", 6), (Lines{"1,,x"}));
}

// The methods work on any object with a length, reading its elements as stored members.
TEST_F(ArrayTest, MethodsWorkOnObjectsThatAreNoArrays) {
    Object* like = vm.new_object();
    like->define("length", 2);
    like->define("0", "a");
    like->define("1", "b");
    Value push = vm.get_member(vm.get_member(array_class(), "prototype"), "push");
    EXPECT_EQ(vm.call(push, Value(like), std::vector<Value>{"c"}), Value(3));
    EXPECT_EQ(vm.get_member(like, "length"), Value(3));
    Value join = vm.get_member(vm.get_member(array_class(), "prototype"), "join");
    EXPECT_EQ(vm.call(join, Value(like), {}), Value("a,b,c"));
    // An inherited element or a getter is no stored element.
    Object* child = vm.new_object(like);
    child->define("length", 2);
    EXPECT_EQ(vm.call(join, Value(child), {}), Value("undefined,undefined"));
}

TEST_F(ArrayTest, SortOrdersByStringsNumbersOrComparator) {
    struct Case {
        std::vector<Value> elements;
        std::vector<Value> args;
        const char* result; // what sort returns, joined ("array" when it is the array itself)
        const char* after;
    };
    const double nan = std::nan(""), infinity = HUGE_VAL;
    const Case cases[] = {
        {{"d", "c", "a", "b"}, {}, "array", "a|b|c|d"},
        {{4, 1, 3, 22, 2, 3}, {}, "array", "1|2|22|3|3|4"},
        {{4, 1, 3, 22, 2, 3}, {16}, "array", "1|2|3|3|4|22"},
        {{4, 1, 3, 22, 2, 3}, {16 | 2}, "array", "22|4|3|3|2|1"},
        {{infinity, nan, 4, 1, nan, -infinity}, {16}, "array", "-Infinity|1|4|Infinity|NaN|NaN"},
        {{Value(), Value::null(), true, false}, {}, "array", "false|null|true|undefined"},
        {{4, 1, 3, 22, 2}, {4}, "array", "1|2|22|3|4"},
        {{4, 1, 3, 22, 2, 3}, {4}, "0", "4|1|3|22|2|3"},
        {{"d", "c", "a", "b"}, {8}, "2|3|1|0", "d|c|a|b"},
        {{"hëllo", "HËLLO", "TeSt", "test"}, {1}, "array", "hëllo|HËLLO|TeSt|test"},
        {{"TeSt", "hëllo", "HËLLO", "test"}, {1}, "array", "HËLLO|hëllo|TeSt|test"},
        {{"TeSt", "hëllo", "HËLLO", "test"}, {1 | 4}, "0", "TeSt|hëllo|HËLLO|test"},
        // Under NUMERIC only two numbers compare as numbers.
        {{"test", 4, 1, "22", Value(), 3, 23, 2, true},
         {31},
         "4|8|0|6|1|5|3|7|2",
         "test|4|1|22|undefined|3|23|2|true"},
        // A first argument that is neither a function nor a number leaves the array alone; a later
        // number is the options.
        {{2, 1}, {Value()}, "undefined", "2|1"},
        {{2, 1}, {true, 0}, "undefined", "2|1"},
        {{2, 1}, {Value::null(), 0}, "undefined", "2|1"},
        {{2, 1}, {nan}, "array", "1|2"},
        {{2, 3, 1}, {55, Value()}, "array", "3|2|1"},
        {{2, 3, 1}, {2, 16}, "array", "1|2|3"},
        // An object that cannot be called compares everything as equal.
        {{3, 1, 2}, {Value(vm.new_object())}, "array", "3|1|2"},
    };
    for (const Case& c : cases) {
        Object* a = array_of(c.elements);
        Value result = call(a, "sort", c.args);
        std::string shown = result == Value(a)   ? "array"
                            : result.is_object() ? joined(result)
                                                 : vm.to_string(result);
        EXPECT_EQ(shown, c.result) << joined(Value(array_of(c.elements)));
        EXPECT_EQ(joined(a), c.after) << joined(Value(array_of(c.elements)));
    }
}

// A comparator sees the calls the reference player's quicksort makes: each range's first element is
// the pivot and is passed first.
TEST_F(ArrayTest, SortCallsTheComparatorInTheReferenceOrder) {
    std::vector<std::string> calls;
    NativeFunction* compare = vm.new_function("compare", [&](NativeCall& call) {
        double a = call.vm.to_number(call.arg(0)), b = call.vm.to_number(call.arg(1));
        calls.push_back(call.vm.to_string(call.arg(0)) + " " + call.vm.to_string(call.arg(1)));
        return Value(a < b ? -1 : a > b ? 1 : 0);
    });
    Object* a = array_of({3, 1, 2, 5, 4});
    call(a, "sort", {Value(compare)});
    EXPECT_EQ(joined(a), "1|2|3|4|5");
    EXPECT_EQ(calls, (Lines{"3 1", "3 2", "3 5", "3 4", "3 5", "3 2", "2 1", "5 4"}));
    calls.clear();
    call(a, "sort", {Value(compare), 2});
    EXPECT_EQ(joined(a), "5|4|3|2|1");
}

// sortOn compares the fields elements hold themselves (not inherited ones, not through getters); an
// element without one, or no object at all, is compared as itself.
TEST_F(ArrayTest, SortOnComparesStoredFields) {
    auto record = [&](Value n, Value b) {
        Object* o = vm.new_object();
        o->define("n", std::move(n));
        o->define("b", std::move(b));
        return Value(o);
    };
    auto fields = [&](const Value& array, const char* name) {
        std::string text;
        for (double i = 0; i < vm.to_number(length_of(array)); ++i)
            text +=
                (i > 0 ? "|" : "") + vm.to_string(vm.get_member(vm.get_member(array, vm.to_string(i)), name));
        return text;
    };
    Object* a = array_of({record(3, 1), record("bar", 2), record(22, 3), record("BAR", 4), record(1, 5)});
    call(a, "sortOn", {"n"});
    EXPECT_EQ(fields(a, "n"), "1|22|3|BAR|bar");
    call(a, "sortOn", {"n", 1 | 2});
    EXPECT_EQ(fields(a, "b"), "2|4|1|3|5");
    Value indices = call(a, "sortOn", {"b", 16 | 8});
    EXPECT_EQ(joined(indices), "2|0|3|1|4");

    Object* multi = array_of({record("foo", 2), record("bar", 3), record("foo", 1), record("BAR", 22)});
    call(multi, "sortOn", {Value(array_of({"n", "b"})), Value(array_of({1, 16}))});
    EXPECT_EQ(fields(multi, "b"), "3|22|1|2");
    // An option list of another length is ignored.
    call(multi, "sortOn", {Value(array_of({"n", "b"})), Value(array_of({2}))});
    EXPECT_EQ(fields(multi, "b"), "22|3|1|2");

    Object* inherited =
        vm.new_object(vm.get_member(record(1, 0), "b").is_object() ? nullptr : vm.new_object());
    inherited->prototype()->define("n", 1);
    inherited->define("name", "inherited");
    Object* own = vm.new_object();
    own->define("n", 2);
    own->define("name", "own");
    Object* mixed = array_of({Value(own), Value(inherited)});
    call(mixed, "sortOn", {"n", 16});
    EXPECT_EQ(fields(mixed, "name"), "own|inherited");

    Object* strings = array_of({"test", "asd", "bar", "a"});
    call(strings, "sortOn", {"length", 16});
    EXPECT_EQ(joined(strings), "a|asd|bar|test");
    EXPECT_TRUE(call(strings, "sortOn", {}).is_undefined());
    EXPECT_EQ(call(strings, "sortOn", {Value(array_of({}))}), Value(strings));
}

// InitArray, `new Array` and a function's arguments make real arrays.
TEST_F(ArrayTest, ActionsMakeRealArrays) {
    EXPECT_EQ(traces_of(R"(
        defineFunction count() { push "arguments"; getVariable; push "length"; getMember; return }
        push "x"; push "y"; push 2; push "count"; callFunction; trace
        push "a"; push "b"; push 1; push 2; initArray; setVariable
        push "a"; getVariable; push 4; push "z"; setMember
        push "a"; getVariable; trace
        push "a"; getVariable; push "length"; getMember; trace
    )"),
              (Lines{"2", "1,b,undefined,undefined,z", "5"}));
}

// A subclass's constructor calling super(...) makes its object an array: elements and a length
// that follows them, as for any array.
TEST_F(ArrayTest, SuperMakesASubclassObjectAnArray) {
    EXPECT_EQ(traces_of(R"(
        defineFunction2 Sub() registers=2 preloadSuper { push "b", "a", 2, r:1, undefined; callMethod; pop }
        push "Sub"; getVariable; push "prototype"; getMember; push "__proto__"
        push "Array"; getVariable; push "prototype"; getMember; setMember
        push "o"; push 0; push "Sub"; newObject; setVariable
        push "o"; getVariable; push "length"; getMember; trace
        push 0; push "o"; getVariable; push "shift"; callMethod; trace
        push "o"; getVariable; trace
        push "o"; getVariable; push "length"; getMember; trace
        push "o"; getVariable; push "Array"; getVariable; instanceOf; trace
        push "o"; getVariable; push 4, "e"; setMember
        push "o"; getVariable; push "length"; getMember; trace
    )"),
              (Lines{"2", "a", "b", "1", "true", "5"}));
    // Called from a method on an object made as a plain one, super() makes that object an array too.
    EXPECT_EQ(traces_of(R"(
        push "p", "__constructor__", "Array"; getVariable; push "init"
        defineFunction2 () registers=2 preloadSuper { push 0, r:1, undefined; callMethod; pop }
        push 2; initObject; setVariable
        push "o", 0; initObject; setVariable
        push "o"; getVariable; push "__proto__", "p"; getVariable; setMember
        push 0, "o"; getVariable; push "init"; callMethod; pop
        push "o"; getVariable; push 2, "c"; setMember
        push "o"; getVariable; push "length"; getMember; trace
        push "o"; getVariable; push "length", 1; setMember
        push "o"; getVariable; push 2; getMember; trace
    )"),
              (Lines{"3", "undefined"}));
}

// An array that holds itself prints the nesting up to a depth and never overflows the stack; one that
// holds itself twice, and would print 2^depth copies, stops the script.
TEST_F(ArrayTest, ArraysThatHoldThemselvesStillPrint) {
    Object* a = array_of({1});
    call(a, "push", {Value(a)});
    EXPECT_EQ(vm.to_string(Value(a)), "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,");
    EXPECT_TRUE(warnings().empty());
    // Nested arrays that are no cycle print whole however wide they are.
    Object* wide = array_of({});
    for (int i = 0; i < 3; ++i) {
        Object* row = array_of({});
        for (int k = 0; k < 1500; ++k)
            call(row, "push", {Value(array_of({k}))});
        call(wide, "push", {Value(row)});
    }
    EXPECT_EQ(vm.to_string(Value(wide)).size(), 3 * (10 + 90 * 2 + 900 * 3 + 500 * 4 + 1499) + 2);

    Object* twice = array_of({});
    call(twice, "push", {Value(twice), Value(twice)});
    EXPECT_TRUE(vm.call_method(*twice, "join", {}).is_undefined());
    EXPECT_EQ(warnings().size(), 1u);
}

// Arrays may claim up to 2^32 - 1 elements; methods that would walk billions of missing ones, or remove
// thousands of members one by one, stop the script instead of hanging or exhausting memory.
TEST_F(ArrayTest, HugeLengthsStopTheScriptInsteadOfHanging) {
    Value huge = vm.construct(array_class(), std::vector<Value>{4294967295.0});
    EXPECT_EQ(vm.call_method(*huge.as_object(), "push", std::vector<Value>{1}), Value(4294967295.0));
    for (const char* method : {"reverse", "join", "shift", "sort", "slice"}) {
        host.log.clear();
        Value big = vm.construct(array_class(), std::vector<Value>{4e9});
        vm.call_method(*big.as_object(), method, {});
        EXPECT_EQ(warnings().size(), 1u) << method;
    }
    Value big = vm.construct(array_class(), std::vector<Value>{4e9});
    vm.set_member(big, "length", Value(2));
    EXPECT_EQ(joined(big), "undefined|undefined");
    EXPECT_EQ(warnings().size(), 1u);
    // Removing members one by one takes time with the square of their number: emptying an array of
    // 9,000 elements would take too long.
    Object* full = array_of(std::vector<Value>(9000, Value(1)));
    vm.set_member(full, "length", Value(0));
    EXPECT_EQ(warnings().size(), 2u);
    EXPECT_EQ(length_of(full), Value(9000));
}

} // namespace
} // namespace mv::engine::avm1::testing
