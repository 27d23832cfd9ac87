// AMF0 and the SharedObject file: values written and read back, shared and cyclic objects through
// references, and bytes that are no valid file refused whole.
#include "avm1_test_support.h"

#include "avm1/amf0_reader.h"
#include "avm1/amf0_writer.h"
#include "avm1/sol_file.h"

#include <cstdint>
#include <vector>

namespace mv::engine::avm1::testing {
namespace {

class Amf0Test : public VmTest {
  protected:
    // `data` written as a file and read back into a fresh object, which the script sees as `back`.
    void round_trip(const char* make_data) {
        run(make_data);
        Object* data = vm.get_variable(*root, "data").object_or_null();
        ASSERT_NE(data, nullptr);
        bytes = write_sol_file(vm, "test", *data, 10);
        Object* back = vm.new_object();
        ASSERT_TRUE(read_sol_file(vm, bytes, *back));
        vm.set_variable(*root, "back", Value(back));
    }
    std::vector<std::uint8_t> bytes;
};

TEST_F(Amf0Test, ValuesComeBackAsTheyWere) {
    round_trip(R"(
        push "data", 0; initObject; setVariable
        push "data"; getVariable; push "n", 1.5; setMember
        push "data"; getVariable; push "s", "héllo"; setMember
        push "data"; getVariable; push "b", true; setMember
        push "data"; getVariable; push "u", undefined; setMember
        push "data"; getVariable; push "z", null; setMember
        push "data"; getVariable; push "a"; push "y", "x", 2; initArray; setMember
        push "data"; getVariable; push "d"; push 86400000, 1, "Date"; newObject; setMember
        push "data"; getVariable; push "o"; push "k", 7, 1; initObject; setMember
        push "data"; getVariable; push "f"; defineFunction () { }; setMember
    )");
    EXPECT_EQ(traces_of(R"(
        push "back"; getVariable; push "n"; getMember; trace
        push "back"; getVariable; push "s"; getMember; trace
        push "back"; getVariable; push "b"; getMember; trace
        push "back"; getVariable; push "u"; getMember; typeOf; trace
        push "back"; getVariable; push "z"; getMember; typeOf; trace
        push "back"; getVariable; push "a"; getMember; push "length"; getMember; trace
        push "back"; getVariable; push "a"; getMember; push 1; getMember; trace
        push "back"; getVariable; push "d"; getMember; push 0; stackSwap; push "getTime"; callMethod; trace
        push "back"; getVariable; push "o"; getMember; push "k"; getMember; trace
        push "back"; getVariable; push "f"; getMember; typeOf; trace
    )"),
              (Lines{"1.5", "héllo", "true", "undefined", "null", "2", "y", "86400000", "7", "undefined"}));
}

TEST_F(Amf0Test, SharedAndCyclicObjectsStayShared) {
    round_trip(R"(
        push "shared", 0; initObject; setVariable
        push "shared"; getVariable; push "self"; push "shared"; getVariable; setMember
        push "data", "one"; push "shared"; getVariable; push "two"; push "shared"; getVariable; push 2; initObject; setVariable
    )");
    EXPECT_EQ(traces_of(R"(
        push "back"; getVariable; push "one"; getMember
        push "back"; getVariable; push "two"; getMember; strictEquals; trace
        push "back"; getVariable; push "one"; getMember; push "self"; getMember
        push "back"; getVariable; push "one"; getMember; strictEquals; trace
    )"),
              (Lines{"true", "true"}));
}

TEST_F(Amf0Test, BadBytesAreRefusedWhole) {
    round_trip(R"(push "data", "k", 1, 1; initObject; setVariable)");
    const std::vector<std::uint8_t> good = bytes;
    auto with = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> changed = good;
        changed.at(at) = value;
        return changed;
    };
    const std::size_t value_at = good.size() - 10; // the number's type marker
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        std::vector<std::uint8_t>(good.begin(), good.end() - 1), // cut short
        with(0, 0x01),                                           // magic
        with(5, 0x00),                                           // length
        with(6, 'X'),                                            // signature
        with(value_at, 0x0E),                                    // no such type
        with(value_at, 0x07),                                    // a reference to nothing
    };
    for (const auto& bad : cases) {
        Object* data = vm.new_object();
        EXPECT_FALSE(read_sol_file(vm, bad, *data));
        EXPECT_EQ(data->find_own("k", 10), nullptr);
    }
    // Nesting deeper than the reader follows.
    std::vector<std::uint8_t> deep;
    for (int i = 0; i < 1000; ++i)
        deep.insert(deep.end(), {0x0A, 0, 0, 0, 1});
    Amf0Reader reader(vm, deep);
    EXPECT_FALSE(reader.read_value());
}

} // namespace
} // namespace mv::engine::avm1::testing
