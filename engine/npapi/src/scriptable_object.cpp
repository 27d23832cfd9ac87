/*
 * Gives page script its handle on a plug-in instance through a table of NPAPI class callbacks. The
 * browser allocates the object through that table, and the creating function then ties it to its
 * instance. Each call names its target by an identifier, which is turned into text and looked up
 * in the method table or compared with the one property name. Arguments are converted strictly, so
 * a wrong count or type fails the call. The link to the instance is a plain pointer that owns
 * nothing, so it must be cut before the instance goes; the callbacks that use it test it for null
 * first.
 */
#include "scriptable_object.h"

#include "browser_table.h"
#include "plugin_instance.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace mv::npapi {
namespace {

// The browser sees only the NPObject base. The callbacks cast back to this type without a check,
// so they must only be given objects that allocate() made.
struct ScriptableObject : NPObject {
    // Null from allocation until create_scriptable() sets it, and again after detach_scriptable().
    PluginInstance* instance = nullptr;
};

PluginInstance* instance_of(NPObject* object) {
    return object ? static_cast<ScriptableObject*>(object)->instance : nullptr;
}

// Only a string variant gives text; numbers and booleans are not converted. The bytes are copied
// as they come, so a caller that needs UTF-8 converts them itself.
std::optional<std::string> text_of(const NPVariant& value) {
    if (!NPVARIANT_IS_STRING(value)) return std::nullopt;
    const NPString& s = NPVARIANT_TO_STRING(value);
    // An NPString need not end in a zero byte, so its length decides how much is copied. A null
    // pointer counts as empty text, not as a failure.
    return s.UTF8Characters ? std::string(s.UTF8Characters, s.UTF8Length) : std::string();
}

// An int32, or a double that holds a whole number in range (script numbers often arrive as doubles).
std::optional<int32_t> int_of(const NPVariant& value) {
    if (NPVARIANT_IS_INT32(value)) return NPVARIANT_TO_INT32(value);
    if (!NPVARIANT_IS_DOUBLE(value)) return std::nullopt;
    const double d = NPVARIANT_TO_DOUBLE(value);
    // These tests must come before the cast, since converting a double that does not fit an int32
    // is undefined. 3.0 passes and gives 3; 3.5, NaN and 2147483648.0 give nothing.
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int32_t>::min() ||
        d > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(d);
}

// Numbers count as booleans through int_of(): 0 is false and 2 is true, while 0.5 or a string
// gives nothing.
std::optional<bool> bool_of(const NPVariant& value) {
    if (NPVARIANT_IS_BOOLEAN(value)) return NPVARIANT_TO_BOOLEAN(value);
    if (std::optional<int32_t> n = int_of(value)) return *n != 0;
    return std::nullopt;
}

// Script receives an int32, so a larger count is held at 2147483647 instead of wrapping to a
// negative number.
int32_t frame_count(std::size_t n) {
    return static_cast<int32_t>(std::min<std::size_t>(n, std::numeric_limits<int32_t>::max()));
}

using Method = std::function<bool(PluginInstance&, const NPVariant*, uint32_t, NPVariant*)>;

// Runs a transport operation on the player; the result stays void.
Method transport(void (engine::MoviePlayer::*operation)()) {
    // The member pointer is captured by value, because the lambda stays in the method table long
    // after this function returned. Arguments are ignored, so surplus ones do not fail the call.
    return [operation](PluginInstance& instance, const NPVariant*, uint32_t, NPVariant*) {
        face::EngineSession& session = instance.session();
        return session.run([&] { (session.player().*operation)(); }) == face::EngineSession::Outcome::done;
    };
}

// Built on the first call and shared by all instances, so an entry must keep no state of its own
// and reach the player only through the instance passed in.
const std::map<std::string, Method, std::less<>>& methods() {
    static const std::map<std::string, Method, std::less<>> table = {
        {"LoadMovie",
         [](PluginInstance& instance, const NPVariant* args, uint32_t count, NPVariant*) {
             // The count is tested before args is read; arguments beyond the second are ignored.
             if (count < 2) return false;
             std::optional<int32_t> layer = int_of(args[0]);
             std::optional<std::string> url = text_of(args[1]);
             // True means only that the request was taken. A movie that later fails to arrive or
             // to play shows in the log, not here.
             return layer && url && instance.load_movie(*layer, *url);
         }},
        {"Play", transport(&engine::MoviePlayer::play)},
        {"StopPlay", transport(&engine::MoviePlayer::stop)},
        {"Rewind", transport(&engine::MoviePlayer::rewind)},
        {"Forward", transport(&engine::MoviePlayer::forward)},
        {"Back", transport(&engine::MoviePlayer::back)},
        {"GetLoop",
         [](PluginInstance& instance, const NPVariant*, uint32_t, NPVariant* result) {
             BOOLEAN_TO_NPVARIANT(instance.session().player().loop(), *result);
             return true;
         }},
        {"IsPlaying",
         [](PluginInstance& instance, const NPVariant*, uint32_t, NPVariant* result) {
             BOOLEAN_TO_NPVARIANT(instance.session().player().playing(), *result);
             return true;
         }},
        {"CurrentFrame",
         [](PluginInstance& instance, const NPVariant*, uint32_t, NPVariant* result) {
             INT32_TO_NPVARIANT(frame_count(instance.session().player().current_frame()), *result);
             return true;
         }},
        {"TotalFrames",
         [](PluginInstance& instance, const NPVariant*, uint32_t, NPVariant* result) {
             INT32_TO_NPVARIANT(frame_count(instance.session().player().total_frames()), *result);
             return true;
         }},
        {"GotoFrame",
         [](PluginInstance& instance, const NPVariant* args, uint32_t count, NPVariant*) {
             std::optional<int32_t> frame = count >= 1 ? int_of(args[0]) : std::nullopt;
             // A negative number must be refused before the cast to size_t, which would turn -1
             // into an enormous frame index.
             if (!frame || *frame < 0) return false;
             face::EngineSession& session = instance.session();
             return session.run([&] { session.player().goto_frame(std::size_t(*frame)); }) ==
                    face::EngineSession::Outcome::done;
         }},
        // Variables and ExternalInterface calls: text in the browser's code page both ways.
        {"GetVariable",
         [](PluginInstance& instance, const NPVariant* args, uint32_t count, NPVariant* result) {
             std::optional<std::string> name = count >= 1 ? text_of(args[0]) : std::nullopt;
             if (!name) return false;
             std::optional<std::string> value;
             face::EngineSession& session = instance.session();
             const std::string path = PluginInstance::from_browser_text(*name);
             // The lambda fills `value` during the run. Testing the outcome first keeps a run that
             // did not complete, which fails the call, apart from an undefined variable, which
             // succeeds with null.
             if (session.run([&] { value = session.player().get_variable(path); }) !=
                 face::EngineSession::Outcome::done)
                 return false;
             // An undefined variable answers null.
             if (!value) {
                 NULL_TO_NPVARIANT(*result);
                 return true;
             }
             return BrowserTable::set_string_result(PluginInstance::to_browser_text(*value), result);
         }},
        {"SetVariable",
         [](PluginInstance& instance, const NPVariant* args, uint32_t count, NPVariant*) {
             std::optional<std::string> name = count >= 2 ? text_of(args[0]) : std::nullopt;
             std::optional<std::string> value = count >= 2 ? text_of(args[1]) : std::nullopt;
             // With fewer than two arguments both optionals stay empty, so this one test covers a
             // short call as well as a wrong type.
             if (!name || !value) return false;
             face::EngineSession& session = instance.session();
             const std::string path = PluginInstance::from_browser_text(*name);
             const std::string text = PluginInstance::from_browser_text(*value);
             return session.run([&] { session.player().set_variable(path, text); }) ==
                    face::EngineSession::Outcome::done;
         }},
        // A malformed request, or one that names no callback the movie added, fails the call.
        {"CallFunction",
         [](PluginInstance& instance, const NPVariant* args, uint32_t count, NPVariant* result) {
             std::optional<std::string> request = count >= 1 ? text_of(args[0]) : std::nullopt;
             if (!request) return false;
             std::optional<std::string> reply;
             face::EngineSession& session = instance.session();
             const std::string text = PluginInstance::from_browser_text(*request);
             // `reply` is looked at only after the run, which fills it. An empty optional fails
             // the call, while an empty string is still an answer.
             if (session.run([&] { reply = session.player().call_function(text); }) !=
                     face::EngineSession::Outcome::done ||
                 !reply)
                 return false;
             return BrowserTable::set_string_result(PluginInstance::to_browser_text(*reply), result);
         }},
    };
    return table;
}

constexpr const char* loop_property = "Loop";

NPObject* allocate(NPP, NPClass*) {
    // The braces leave `instance` null, so a call that came before create_scriptable() had set it
    // would be refused.
    return new ScriptableObject{};
}

void deallocate(NPObject* object) {
    // NPObject has no virtual destructor, so the pointer must be cast to the type allocate() made
    // before it is deleted. The instance is not touched, as it may be long gone.
    delete static_cast<ScriptableObject*>(object);
}

// Cutting the link here makes later calls fail cleanly, although script may still hold references
// to the object.
void invalidate(NPObject* object) {
    detach_scriptable(object);
}

bool has_method(NPObject*, NPIdentifier name) {
    std::optional<std::string> text = BrowserTable::identifier_text(name);
    return text && methods().count(*text) != 0;
}

bool invoke(NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t count, NPVariant* result) {
    PluginInstance* instance = instance_of(object);
    std::optional<std::string> text = BrowserTable::identifier_text(name);
    // A null `args` is accepted when the count is 0, so methods without arguments can be called
    // that way.
    if (!instance || !text || !result || (count > 0 && !args)) return false;
    // Set before the lookup, so a method that writes no result, such as "Play", answers void.
    VOID_TO_NPVARIANT(*result);
    auto method = methods().find(*text);
    if (method == methods().end()) return false;
    // The browser may destroy the instance from inside an event the call raises.
    const std::shared_ptr<PluginInstance> hold = instance->shared_from_this();
    return method->second(*instance, args, count, result);
}

bool invoke_default(NPObject*, const NPVariant*, uint32_t, NPVariant*) {
    return false;
}

bool has_property(NPObject*, NPIdentifier name) {
    // An identifier without text gives an empty optional, which compares unequal to the name.
    return BrowserTable::identifier_text(name) == loop_property;
}

bool get_property(NPObject* object, NPIdentifier name, NPVariant* result) {
    PluginInstance* instance = instance_of(object);
    if (!instance || !result || BrowserTable::identifier_text(name) != loop_property) return false;
    BOOLEAN_TO_NPVARIANT(instance->session().player().loop(), *result);
    return true;
}

bool set_property(NPObject* object, NPIdentifier name, const NPVariant* value) {
    PluginInstance* instance = instance_of(object);
    if (!instance || !value || BrowserTable::identifier_text(name) != loop_property) return false;
    // The value must be readable as a boolean before the player is touched, so a refused
    // assignment leaves the loop setting as it was.
    std::optional<bool> loop = bool_of(*value);
    if (!loop) return false;
    instance->session().player().set_loop(*loop);
    return true;
}

bool remove_property(NPObject*, NPIdentifier) {
    return false;
}

// The entries are matched by position, so their order must follow NPClass. The two nulls at the
// end are the optional enumerate and construct callbacks. The address of this table also marks the
// objects that detach_scriptable() may cast.
NPClass scriptable_class = {NP_CLASS_STRUCT_VERSION,
                            allocate,
                            deallocate,
                            invalidate,
                            has_method,
                            invoke,
                            invoke_default,
                            has_property,
                            get_property,
                            set_property,
                            remove_property,
                            nullptr,
                            nullptr};

} // namespace

NPObject* create_scriptable(NPP npp, PluginInstance& instance) {
    // The browser calls allocate() from inside this, so the instance can only be filled in
    // afterwards.
    NPObject* object = BrowserTable::create_object(npp, &scriptable_class);
    if (object) static_cast<ScriptableObject*>(object)->instance = &instance;
    return object;
}

void detach_scriptable(NPObject* object) {
    // The class is compared before the cast, so an object of another class is left alone.
    // Detaching twice does no harm, which matters because both the instance and invalidate() do
    // it.
    if (object && object->_class == &scriptable_class)
        static_cast<ScriptableObject*>(object)->instance = nullptr;
}

} // namespace mv::npapi
