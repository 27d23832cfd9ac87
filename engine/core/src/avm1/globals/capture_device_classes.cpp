// Camera and Microphone: the capture devices a movie may ask for. This player offers none, as the
// reference player does on a machine without them: `names` is an empty list and get() answers null.
// The prototypes carry the settings methods, which change nothing without a device.
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"

#include <initializer_list>
#include <string_view>

namespace mv::engine::avm1 {
namespace {

void define_device_class(Vm& vm, std::string_view name, std::initializer_list<std::string_view> settings) {
    Object* prototype = vm.new_object();
    NativeFunction* constructor = define_class(vm, name, prototype, [](NativeCall&) { return Value(); });
    define_method(vm, *constructor, "get", [](NativeCall&) { return Value::null(); });
    constructor->define("names", Value(vm.new_array({})), builtin_flags);
    for (std::string_view setting : settings)
        define_method(vm, *prototype, setting, [](NativeCall&) { return Value(); });
}

} // namespace

void install_capture_device_classes(Vm& vm) {
    define_device_class(
        vm, "Camera",
        {"setMode", "setQuality", "setKeyFrameInterval", "setMotionLevel", "setLoopback", "setCursor"});
    define_device_class(vm, "Microphone", {"setGain", "setRate", "setSilenceLevel", "setUseEchoSuppression"});
}

} // namespace mv::engine::avm1
