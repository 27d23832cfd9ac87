// Fuzz target: random bytes read as a SharedObject file (and, from the second byte on, as one AMF0
// value); whatever was read is written out again and read back, and the collector runs.
#include "avm1/amf0_reader.h"
#include "avm1/sol_file.h"
#include "avm1/vm.h"
#include "mv/engine/host.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace mv::engine;
using namespace mv::engine::avm1;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HeadlessHost host;
    Vm vm(host.host());
    std::span<const std::uint8_t> bytes(data, size);
    Object* read = vm.new_object();
    if (read_sol_file(vm, bytes, *read)) {
        std::vector<std::uint8_t> written = write_sol_file(vm, "fuzz", *read, 10);
        Object* again = vm.new_object();
        if (!read_sol_file(vm, written, *again)) __builtin_trap();
    }
    if (size > 1) {
        Amf0Reader reader(vm, bytes.subspan(1));
        (void)reader.read_value();
    }
    vm.collect_garbage();
    return 0;
}
