// flash.net.FileReference and flash.net.FileReferenceList: objects that broadcast to their listeners
// (onSelect, onCancel, onOpen, onProgress, onComplete, ...) and ask the user for files. The engine shows
// no file dialog of its own, so a movie cannot make the user hand out local files: each dialog a
// movie asks for is answered as the user cancelling it, between frames (onCancel). Until the user picks
// a file, its name, size, type and dates are undefined, and there is nothing to upload.
#include "avm1/globals/as_broadcaster.h"
#include "avm1/globals/flash_package.h"
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/timer_list.h"
#include "avm1/vm.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace mv::engine::avm1 {
namespace {

// A type list, when given, is an array of at least one filter, each with a description and extensions.
bool valid_type_list(NativeCall& call) {
    if (call.args.empty() || call.arg(0).is_undefined()) return true;
    const Value& list = call.arg(0);
    if (!list.is_object()) return false;
    const double count =
        call.vm.to_number(call.vm.get_member(list, "length", call.swf_version), call.swf_version);
    if (!(count >= 1)) return false;
    for (int i = 0; i < static_cast<int>(std::min(count, 1e6)); ++i) {
        const Value filter = call.vm.get_member(list, std::to_string(i), call.swf_version);
        if (!filter.is_object()) return false;
        for (const char* member : {"description", "extension"}) {
            const Value text = call.vm.get_member(filter, member, call.swf_version);
            if (text.is_undefined() || call.vm.to_string(text, call.swf_version).empty()) return false;
        }
    }
    return true;
}

// A URL to save from names its scheme and host ("http://example.com/file.txt").
bool absolute_url(std::string_view url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0 || colon + 3 >= url.size()) return false;
    return std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// Broadcasts onCancel(self) to the object's listeners.
Value cancelled(NativeCall& call) {
    Object* self = call.arg(0).object_or_null();
    if (!self) return Value();
    const Value args[] = {Value(call.vm.checked_string("onCancel")), Value(self)};
    call.vm.call_method(*self, "broadcastMessage", args);
    return Value();
}

// The dialog the movie asked for is answered, once the running scripts are done, as cancelled.
void answer_dialog(NativeCall& call) {
    TimerList::Timer timer;
    timer.function = Value(call.vm.new_function("", cancelled));
    timer.args = {call.this_value};
    timer.repeat = false;
    call.vm.timers().add(timer, call.vm.host().clock.now_ms());
}

Value browse(NativeCall& call) {
    if (!call.this_object() || !valid_type_list(call)) return Value(false);
    answer_dialog(call);
    return Value(true);
}

Value broadcaster_constructor(NativeCall& call) {
    if (Object* self = call.this_object()) initialize_broadcaster(call.vm, *self);
    return Value();
}

} // namespace

void install_file_reference_classes(Vm& vm) {
    Object& net = flash_package(vm, "net");

    Object* file_prototype = vm.new_object();
    define_package_class(vm, net, "FileReference", file_prototype, broadcaster_constructor);
    define_method(vm, *file_prototype, "browse", browse);
    // Saving asks the user where, which is a dialog as well; without a URL there is nothing to save.
    define_method(vm, *file_prototype, "download", [](NativeCall& call) {
        if (!call.this_object() || call.args.empty() ||
            !absolute_url(call.vm.to_string(call.arg(0), call.swf_version)))
            return Value(false);
        answer_dialog(call);
        return Value(true);
    });
    define_method(vm, *file_prototype, "upload", [](NativeCall&) { return Value(false); });
    define_method(vm, *file_prototype, "cancel", [](NativeCall&) { return Value(); });
    for (const char* member : {"creationDate", "creator", "modificationDate", "name", "size", "type"})
        file_prototype->define_accessor(member, vm.new_function(member, [](NativeCall&) { return Value(); }),
                                        nullptr, builtin_flags);

    Object* list_prototype = vm.new_object();
    define_package_class(vm, net, "FileReferenceList", list_prototype, [](NativeCall& call) {
        if (Object* self = call.this_object()) {
            initialize_broadcaster(call.vm, *self);
            self->define("fileList", Value(call.vm.new_array({})));
        }
        return Value();
    });
    define_method(vm, *list_prototype, "browse", browse);
}

} // namespace mv::engine::avm1
