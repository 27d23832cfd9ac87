// System: capabilities (what player this is, from player_capabilities.h), security, the clipboard
// and settings calls, exactSettings and useCodepage, and the Product class.
#include "avm1/globals/as_broadcaster.h"
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/globals/player_capabilities.h"
#include "avm1/vm.h"

#include <cctype>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace mv::engine::avm1 {
namespace {

// The capabilities as name, value and the key serverString gives them.
struct Capability {
    const char* name;
    Value value;
    const char* key;
};

std::vector<Capability> capabilities() {
    const PlayerCapabilities& p = player_capabilities;
    return {
        {"avHardwareDisable", Value(false), "AVD"},
        {"hasAccessibility", Value(true), "ACC"},
        {"hasAudio", Value(true), "A"},
        {"hasAudioEncoder", Value(true), "AE"},
        {"hasEmbeddedVideo", Value(true), "EV"},
        {"hasIME", Value(true), "IME"},
        {"hasMP3", Value(true), "MP3"},
        {"hasPrinting", Value(true), "PR"},
        {"hasScreenBroadcast", Value(false), "SB"},
        {"hasScreenPlayback", Value(false), "SP"},
        {"hasStreamingAudio", Value(true), "SA"},
        {"hasStreamingVideo", Value(true), "SV"},
        {"hasTLS", Value(true), "TLS"},
        {"hasVideoEncoder", Value(true), "VE"},
        {"isDebugger", Value(false), "DEB"},
        {"localFileReadDisable", Value(false), "LFD"},
        {"language", Value(p.language), "L"},
        {"manufacturer", Value(p.manufacturer), "M"},
        {"os", Value(p.os), "OS"},
        {"pixelAspectRatio", Value(p.pixel_aspect_ratio), "AR"},
        {"playerType", Value(p.player_type), "PT"},
        {"screenColor", Value(p.screen_color), "COL"},
        {"screenDPI", Value(p.screen_dpi), "DP"},
        {"screenResolutionX", Value(p.screen_width), nullptr},
        {"screenResolutionY", Value(p.screen_height), nullptr},
        {"version", Value(p.version), "V"},
        {"windowlessDisable", Value(false), "WD"},
    };
}

// A value as the query string of serverString writes it.
std::string query_text(Vm& vm, const Value& value) {
    if (value.is_boolean()) return value.as_boolean() ? "t" : "f";
    std::string text = vm.to_string(value, 10), escaped;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            escaped += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    return escaped;
}

std::string server_string(Vm& vm) {
    std::string text;
    for (const Capability& capability : capabilities()) {
        if (!capability.key) continue;
        if (!text.empty()) text += '&';
        text += std::string(capability.key) + "=" + query_text(vm, capability.value);
    }
    const PlayerCapabilities& p = player_capabilities;
    return text + "&R=" + query_text(vm, Value(p.screen_width)) + "x" +
           query_text(vm, Value(p.screen_height));
}

// A read-only member computed by a getter, as the reference player's capabilities are.
void constant_property(Vm& vm, Object& object, std::string_view name, Value value) {
    object.define_accessor(name, vm.new_function(name, [value](NativeCall&) { return value; }), nullptr,
                           dont_enum | dont_delete);
}

// A boolean member kept by its getter and setter; until a script sets it, it is true for scripts of
// `true_from` and later.
constexpr int never = std::numeric_limits<int>::max();

void flag_property(Vm& vm, Object& object, std::string_view name, int true_from) {
    auto flag = std::make_shared<std::optional<bool>>();
    object.define_accessor(name,
                           vm.new_function(name,
                                           [flag, true_from](NativeCall& call) {
                                               return Value(flag->value_or(call.swf_version >= true_from));
                                           }),
                           vm.new_function(name,
                                           [flag](NativeCall& call) {
                                               *flag = call.vm.to_boolean(call.arg(0), call.swf_version);
                                               return Value();
                                           }),
                           dont_enum | dont_delete);
}

Value ignored(NativeCall&) {
    return Value();
}

} // namespace

void install_system_object(Vm& vm) {
    Object* system = vm.new_object();
    vm.global().define("System", system, builtin_flags);

    Object* capabilities_object = vm.new_object();
    system->define("capabilities", capabilities_object, builtin_flags);
    for (const Capability& capability : capabilities())
        constant_property(vm, *capabilities_object, capability.name, capability.value);
    constant_property(vm, *capabilities_object, "serverString", Value(server_string(vm)));

    Object* security = vm.new_object();
    system->define("security", security, builtin_flags);
    // Movies of one player share no scripts with movies of other domains here, so there is nothing
    // to allow; the reference answers true once it is told any domain at all.
    for (const char* name : {"allowDomain", "allowInsecureDomain"})
        define_method(vm, *security, name, [](NativeCall& call) { return Value(!call.args.empty()); });
    define_method(vm, *security, "loadPolicyFile", ignored);

    // IME: the input method editor; the engine has none to control, but scripts may listen.
    Object* ime = vm.new_object();
    system->define("IME", ime, builtin_flags);
    initialize_broadcaster(vm, *ime);

    define_method(vm, *system, "setClipboard", ignored);
    define_method(vm, *system, "showSettings", ignored);
    flag_property(vm, *system, "exactSettings", 7);
    flag_property(vm, *system, "useCodepage", never);

    // Product: an installable application by name; the engine installs and launches nothing.
    Object* product_prototype = vm.new_object();
    NativeFunction* product = vm.new_function("Product", [](NativeCall& call) {
        if (Object* self = call.this_object()) self->define("name", call.arg(0), 0);
        return Value();
    });
    product->define("prototype", product_prototype, dont_enum | dont_delete);
    product_prototype->define("constructor", product, dont_enum);
    define_method(vm, *product_prototype, "launch", [](NativeCall&) { return Value(false); });
    define_method(vm, *product_prototype, "download", [](NativeCall&) { return Value(false); });
    system->define("Product", product, builtin_flags);
}

} // namespace mv::engine::avm1
