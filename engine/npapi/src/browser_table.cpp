#include "browser_table.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace mv::npapi {

NPNetscapeFuncs BrowserTable::s_funcs{};

namespace {
// Whether the browser's table reaches `entry` (an offset into the table).
bool reaches(const NPNetscapeFuncs& funcs, std::size_t entry_offset, std::size_t entry_size) {
    return funcs.size >= entry_offset + entry_size;
}
} // namespace

#define MV_BROWSER_ENTRY(name)                                                                               \
    (reaches(s_funcs, offsetof(NPNetscapeFuncs, name), sizeof(s_funcs.name)) ? s_funcs.name : nullptr)

bool BrowserTable::attach(const NPNetscapeFuncs* funcs) {
    detach();
    if (!funcs || (funcs->version >> 8) > NP_VERSION_MAJOR) return false;
    const std::size_t size = std::min<std::size_t>(funcs->size, sizeof(NPNetscapeFuncs));
    std::memcpy(&s_funcs, funcs, size);
    s_funcs.size = static_cast<uint16_t>(size);
    return true;
}

void BrowserTable::detach() {
    s_funcs = NPNetscapeFuncs{};
}

NPError BrowserTable::get_url_notify(NPP instance, const std::string& url, const char* target,
                                     void* notify_data) {
    auto call = MV_BROWSER_ENTRY(geturlnotify);
    return call ? call(instance, url.c_str(), target, notify_data) : NPERR_GENERIC_ERROR;
}

void BrowserTable::invalidate_rect(NPP instance, NPRect rect) {
    if (auto call = MV_BROWSER_ENTRY(invalidaterect)) call(instance, &rect);
}

NPError BrowserTable::set_value(NPP instance, NPPVariable variable, void* value) {
    auto call = MV_BROWSER_ENTRY(setvalue);
    return call ? call(instance, variable, value) : NPERR_GENERIC_ERROR;
}

BrowserObject BrowserTable::window_object(NPP instance) {
    auto call = MV_BROWSER_ENTRY(getvalue);
    NPObject* window = nullptr;
    if (!call || call(instance, NPNVWindowNPObject, &window) != NPERR_NO_ERROR) return nullptr;
    return BrowserObject(window);
}

std::string BrowserTable::user_agent(NPP instance) {
    auto call = MV_BROWSER_ENTRY(uagent);
    const char* text = call ? call(instance) : nullptr;
    return text ? std::string(text) : std::string();
}

NPObject* BrowserTable::create_object(NPP instance, NPClass* object_class) {
    auto call = MV_BROWSER_ENTRY(createobject);
    return call ? call(instance, object_class) : nullptr;
}

NPObject* BrowserTable::retain_object(NPObject* object) {
    auto call = MV_BROWSER_ENTRY(retainobject);
    return call && object ? call(object) : nullptr;
}

void BrowserTable::release_object(NPObject* object) {
    if (auto call = MV_BROWSER_ENTRY(releaseobject); call && object) call(object);
}

void BrowserObjectRelease::operator()(NPObject* object) const {
    BrowserTable::release_object(object);
}

std::optional<std::string> BrowserTable::identifier_text(NPIdentifier identifier) {
    auto is_string = MV_BROWSER_ENTRY(identifierisstring);
    auto text_of = MV_BROWSER_ENTRY(utf8fromidentifier);
    auto free = MV_BROWSER_ENTRY(memfree);
    if (!identifier || !is_string || !text_of || !free || !is_string(identifier)) return std::nullopt;
    NPUTF8* text = text_of(identifier);
    if (!text) return std::nullopt;
    std::string copy(text);
    free(text);
    return copy;
}

bool BrowserTable::set_string_result(const std::string& text, NPVariant* result) {
    auto alloc = MV_BROWSER_ENTRY(memalloc);
    if (!result || !alloc) return false;
    auto* block = static_cast<NPUTF8*>(alloc(static_cast<uint32_t>(text.size() + 1)));
    if (!block) return false;
    std::memcpy(block, text.c_str(), text.size() + 1);
    STRINGN_TO_NPVARIANT(block, static_cast<uint32_t>(text.size()), *result);
    return true;
}

// The text of a result the browser filled, which is then given back to it.
std::optional<std::string> BrowserTable::take_string_result(NPVariant& result) {
    std::optional<std::string> text;
    if (NPVARIANT_IS_STRING(result)) {
        const NPString& s = NPVARIANT_TO_STRING(result);
        text = s.UTF8Characters ? std::string(s.UTF8Characters, s.UTF8Length) : std::string();
    }
    if (auto release = MV_BROWSER_ENTRY(releasevariantvalue)) release(&result);
    return text;
}

std::optional<std::string> BrowserTable::invoke(NPP instance, NPObject* object, const std::string& method,
                                                const std::vector<std::string>& arguments) {
    auto identifier_of = MV_BROWSER_ENTRY(getstringidentifier);
    auto call = MV_BROWSER_ENTRY(invoke);
    if (!instance || !object || !identifier_of || !call) return std::nullopt;
    NPIdentifier identifier = identifier_of(method.c_str());
    if (!identifier) return std::nullopt;
    std::vector<NPVariant> args(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i)
        STRINGN_TO_NPVARIANT(arguments[i].data(), static_cast<uint32_t>(arguments[i].size()), args[i]);
    NPVariant result;
    VOID_TO_NPVARIANT(result);
    if (!call(instance, object, identifier, args.data(), static_cast<uint32_t>(args.size()), &result))
        return std::nullopt;
    return take_string_result(result);
}

std::optional<std::string> BrowserTable::evaluate(NPP instance, NPObject* object, const std::string& script) {
    auto call = MV_BROWSER_ENTRY(evaluate);
    if (!instance || !object || !call) return std::nullopt;
    NPString text{script.data(), static_cast<uint32_t>(script.size())};
    NPVariant result;
    VOID_TO_NPVARIANT(result);
    if (!call(instance, object, &text, &result)) return std::nullopt;
    return take_string_result(result);
}

#undef MV_BROWSER_ENTRY

} // namespace mv::npapi
