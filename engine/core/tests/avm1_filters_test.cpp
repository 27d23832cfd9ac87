// flash.filters: each class's defaults and constructor arguments, the limits its properties are held
// to, clone() making an independent copy, and accessors that answer only for their own class.
#include "avm1_test_support.h"

#include <cmath>
#include <vector>

namespace mv::engine::avm1::testing {
namespace {

// Reaches the filters as a script would, by member lookups from the global object, so a class
// missing from flash.filters fails these tests too.
class FiltersTest : public VmTest {
  protected:
    // The flash.filters classes belong to SWF 8, so the version is set before a test body makes
    // its first filter.
    FiltersTest() { vm.set_swf_version(8); }
    Value make(std::string_view name, std::vector<Value> args = {}) {
        Value flash = vm.get_member(Value(&vm.global()), "flash");
        return vm.construct(vm.get_member(vm.get_member(flash, "filters"), name), args);
    }
    // Values are compared as text, which lets one table hold numbers, booleans and arrays: an
    // array reads as its elements joined by commas, and a missing value as "undefined".
    std::string read(const Value& filter, std::string_view name) {
        return vm.to_string(vm.get_member(filter, name));
    }
};

TEST_F(FiltersTest, DefaultsAndArgumentsInConstructorOrder) {
    struct Case {
        const char* name;
        std::vector<Value> args;
        std::vector<std::pair<const char*, const char*>> reads;
    };
    // Arguments left out keep their defaults, as quality does after {10, 2.5}. The full drop
    // shadow list uses values that differ from the defaults listed above it, so an argument read
    // from the wrong position shows up. Colours read back in decimal: 0xFF0000 is 16711680. The
    // default colour matrix is the identity, 4 rows of 5 numbers.
    const Case cases[] = {
        {"BlurFilter", {}, {{"blurX", "4"}, {"blurY", "4"}, {"quality", "1"}}},
        {"BlurFilter", {10, 2.5}, {{"blurX", "10"}, {"blurY", "2.5"}, {"quality", "1"}}},
        {"DropShadowFilter",
         {},
         {{"distance", "4"},
          {"angle", "45"},
          {"color", "0"},
          {"alpha", "1"},
          {"strength", "1"},
          {"inner", "false"},
          {"hideObject", "false"}}},
        {"DropShadowFilter",
         {8, 90, 0xFF0000, 0, 2, 3, 4, 2, true, true, true},
         {{"distance", "8"},
          {"angle", "90"},
          {"color", "16711680"},
          {"alpha", "0"},
          {"blurX", "2"},
          {"blurY", "3"},
          {"strength", "4"},
          {"quality", "2"},
          {"inner", "true"},
          {"knockout", "true"},
          {"hideObject", "true"}}},
        {"GlowFilter", {}, {{"color", "16711680"}, {"blurX", "6"}, {"strength", "2"}, {"inner", "false"}}},
        {"BevelFilter",
         {},
         {{"highlightColor", "16777215"}, {"shadowColor", "0"}, {"type", "inner"}, {"distance", "4"}}},
        {"BevelFilter", {1, 0, 0x00FF00, 1, 0x0000FF, 1, 4, 4, 1, 1, "full"}, {{"type", "full"}}},
        {"GradientGlowFilter",
         {4, 45, vm.new_array(std::vector<Value>{0xFF0000, 0x0000FF}), vm.new_array(std::vector<Value>{0, 1}),
          vm.new_array(std::vector<Value>{0, 255})},
         {{"colors", "16711680,255"}, {"alphas", "0,1"}, {"ratios", "0,255"}}},
        {"GradientBevelFilter", {}, {{"colors", ""}, {"type", "inner"}}},
        {"ColorMatrixFilter", {}, {{"matrix", "1,0,0,0,0,0,1,0,0,0,0,0,1,0,0,0,0,0,1,0"}}},
        {"ConvolutionFilter",
         {2, 1, vm.new_array(std::vector<Value>{1, 2})},
         {{"matrixX", "2"},
          {"matrixY", "1"},
          {"matrix", "1,2"},
          {"divisor", "1"},
          {"clamp", "true"},
          {"preserveAlpha", "true"}}},
    };
    for (const Case& c : cases) {
        Value filter = make(c.name, c.args);
        for (const auto& [property, expected] : c.reads)
            EXPECT_EQ(read(filter, property), expected) << c.name << "." << property;
    }
}

TEST_F(FiltersTest, PropertiesKeepToTheirLimits) {
    // One filter serves all the cases below; each writes its property just before reading it, so
    // earlier writes do not matter.
    Value blur = make("BlurFilter");
    struct Case {
        const char* property;
        Value written;
        // Blur sizes are held to 0 to 255 and quality to whole numbers from 0 to 15, with the
        // fraction cut off: 2.7 reads as 2. NaN becomes 0 rather than passing through the limits.
        const char* read;
    } cases[] = {
        {"blurX", 300, "255"}, {"blurX", -5, "0"},    {"blurY", NAN, "0"},
        {"quality", 20, "15"}, {"quality", 2.7, "2"}, {"quality", -1, "0"},
    };
    for (const Case& c : cases) {
        vm.set_member(blur, c.property, c.written);
        EXPECT_EQ(read(blur, c.property), c.read) << c.property;
    }
    Value glow = make("GlowFilter");
    vm.set_member(glow, "alpha", 3);
    EXPECT_EQ(read(glow, "alpha"), "1");
    // 0x1FF00FF loses its top bit and leaves 0xFF00FF, which is 16711935. A colour is masked,
    // unlike alpha and strength, which stop at their limit.
    vm.set_member(glow, "color", 0x1FF00FF); // only the colour's 24 bits
    EXPECT_EQ(read(glow, "color"), "16711935");
    vm.set_member(glow, "strength", 1000);
    EXPECT_EQ(read(glow, "strength"), "255");
    Value matrix = make("ColorMatrixFilter");
    // The matrix keeps its 20 entries however short the array is. "x" is not a number and becomes
    // 0, and the missing entries become 0 too instead of keeping the 1s of the default identity.
    vm.set_member(matrix, "matrix", vm.new_array(std::vector<Value>{2, "x"})); // the rest become 0
    EXPECT_EQ(read(matrix, "matrix"), "2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
}

TEST_F(FiltersTest, CloneIsAnEqualIndependentFilterAndArraysReadAsCopies) {
    // The three values differ from the defaults 4, 4 and 1, so a clone that merely built a new
    // default filter would fail.
    Value blur = make("BlurFilter", {7, 8, 3});
    Value copy = vm.call_method(*blur.as_object(), "clone", {});
    EXPECT_EQ(read(copy, "blurX"), "7");
    EXPECT_EQ(read(copy, "quality"), "3");
    // Writes to the copy and then reads the original, which would show 1 if the two shared their
    // state.
    vm.set_member(copy, "blurX", 1);
    EXPECT_EQ(read(blur, "blurX"), "7");
    EXPECT_EQ(vm.to_string(vm.get_member(copy, "constructor")),
              vm.to_string(vm.get_member(blur, "constructor")));
    // An array member read is a fresh array: changing it changes nothing.
    Value glow = make("GradientGlowFilter", {4, 45, vm.new_array(std::vector<Value>{1, 2})});
    Value colors = vm.get_member(glow, "colors");
    // Changes element 0 of the array just read. The filter must still give "1,2", so a script that
    // wants to change the colours has to assign a whole array.
    vm.set_member(colors, "0", 99);
    EXPECT_EQ(read(glow, "colors"), "1,2");
}

TEST_F(FiltersTest, AccessorsAnswerOnlyForTheirOwnClass) {
    Value blur = make("BlurFilter");
    Value glow = make("GlowFilter");
    // A glow's prototype chain borrowing BlurFilter's accessor reads nothing.
    Value blur_prototype = vm.get_member(vm.get_member(blur, "constructor"), "prototype");
    // The object was built as a glow and stays one underneath; only its prototype changes. Lookup
    // now finds BlurFilter's quality accessor, which must check the kind of filter it is called
    // on. A glow has a quality as well, so an accessor that skipped the check could return a
    // plausible number.
    vm.set_member(glow, "__proto__", blur_prototype);
    EXPECT_EQ(read(glow, "quality"), "undefined");
    // A plain object is no filter.
    Object* plain = vm.new_object(blur_prototype.as_object());
    EXPECT_EQ(read(Value(plain), "blurX"), "undefined");
}

} // namespace
} // namespace mv::engine::avm1::testing
