#include "player/stage_object.h"

#include "avm1/globals/as_broadcaster.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"

#include <array>
#include <memory>
#include <string>

namespace mv::engine {

namespace {

using avm1::NativeCall;
using avm1::Value;

struct StageSettings {
    std::string scale_mode = "showAll";
    std::string align; // some of L, T, R, B, in that order
    bool show_menu = true;
};

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return result;
}

// Accepts the four modes in any letter case; anything else changes nothing.
void set_scale_mode(StageSettings& settings, std::string_view mode) {
    for (const char* known : {"showAll", "noBorder", "exactFit", "noScale"})
        if (lower(mode) == lower(known)) settings.scale_mode = known;
}

// The edges named anywhere in the text, in the order L, T, R, B.
std::string normalized_align(std::string_view text) {
    std::string lowered = lower(text), result;
    for (char edge : {'l', 't', 'r', 'b'})
        if (lowered.find(edge) != std::string::npos) result += char(edge - 'a' + 'A');
    return result;
}

void property(avm1::Vm& vm, avm1::Object& object, std::string_view name, avm1::NativeCallable get,
              avm1::NativeCallable set = nullptr) {
    object.define_accessor(name, vm.new_function(name, std::move(get)),
                           set ? vm.new_function(name, std::move(set)) : nullptr,
                           avm1::dont_enum | avm1::dont_delete);
}

} // namespace

void install_stage_object(avm1::Vm& vm, const swf::Rect& frame) {
    avm1::Object* stage = vm.new_object();
    vm.global().define("Stage", stage, avm1::builtin_flags);
    avm1::initialize_broadcaster(vm, *stage);
    auto settings = std::make_shared<StageSettings>();
    property(vm, *stage, "width",
             [&frame](NativeCall&) { return Value(frame.width() / swf::twips_per_pixel); });
    property(vm, *stage, "height",
             [&frame](NativeCall&) { return Value(frame.height() / swf::twips_per_pixel); });
    property(
        vm, *stage, "scaleMode", [settings](NativeCall&) { return Value(settings->scale_mode); },
        [settings](NativeCall& call) {
            set_scale_mode(*settings, call.vm.to_string(call.arg(0), call.swf_version));
            return Value();
        });
    property(
        vm, *stage, "align", [settings](NativeCall&) { return Value(settings->align); },
        [settings](NativeCall& call) {
            settings->align = normalized_align(call.vm.to_string(call.arg(0), call.swf_version));
            return Value();
        });
    property(
        vm, *stage, "showMenu", [settings](NativeCall&) { return Value(settings->show_menu); },
        [settings](NativeCall& call) {
            settings->show_menu = call.vm.to_boolean(call.arg(0), call.swf_version);
            return Value();
        });
    property(
        vm, *stage, "displayState", [](NativeCall&) { return Value("normal"); },
        [](NativeCall&) { return Value(); });
}

} // namespace mv::engine
