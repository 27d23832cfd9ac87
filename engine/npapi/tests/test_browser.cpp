#include "test_browser.h"

#include "mv/swf/shape_builder.h"
#include "mv/swf/tag_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace mv::npapi::test {
namespace {

// The browser whose table the plug-in calls: one at a time.
TestBrowser* g_browser = nullptr;

void* mem_alloc(uint32_t size) {
    return std::calloc(size ? size : 1, 1);
}
void mem_free(void* block) {
    std::free(block);
}
NPError get_url_notify(NPP, const char* url, const char* target, void* notify_data);
void invalidate_rect(NPP, NPRect* rect) {
    if (g_browser && rect) g_browser->invalidations.push_back(*rect);
}
NPError set_value(NPP, NPPVariable, void*) {
    return NPERR_NO_ERROR;
}
NPError get_value(NPP, NPNVariable variable, void* value) {
    if (!g_browser || variable != NPNVWindowNPObject) return NPERR_GENERIC_ERROR;
    ++g_browser->window_requests;
    if (!g_browser->offers_window) return NPERR_GENERIC_ERROR;
    ++g_browser->window_object.referenceCount;
    *static_cast<NPObject**>(value) = &g_browser->window_object;
    return NPERR_NO_ERROR;
}
const char* user_agent_text(NPP) {
    if (!g_browser) return nullptr;
    ++g_browser->user_agent_requests;
    return g_browser->user_agent.c_str();
}
// Identifiers are the names themselves, which outlive every call made with them in these tests.
NPIdentifier string_identifier(const NPUTF8* name) {
    return const_cast<NPUTF8*>(name);
}
bool identifier_is_string(NPIdentifier) {
    return true;
}
NPUTF8* utf8_from_identifier(NPIdentifier identifier) {
    const char* name = static_cast<const char*>(identifier);
    auto* copy = static_cast<NPUTF8*>(mem_alloc(static_cast<uint32_t>(std::strlen(name) + 1)));
    std::strcpy(copy, name);
    return copy;
}
NPObject* create_object(NPP npp, NPClass* object_class) {
    NPObject* object = object_class->allocate ? object_class->allocate(npp, object_class)
                                              : static_cast<NPObject*>(mem_alloc(sizeof(NPObject)));
    object->_class = object_class;
    object->referenceCount = 1;
    return object;
}
NPObject* retain_object(NPObject* object) {
    ++object->referenceCount;
    return object;
}
void release_object(NPObject* object) {
    if (--object->referenceCount == 0 && object->_class->deallocate) object->_class->deallocate(object);
}
void release_variant(NPVariant* value) {
    if (NPVARIANT_IS_STRING(*value)) mem_free(const_cast<NPUTF8*>(value->value.stringValue.UTF8Characters));
    if (NPVARIANT_IS_OBJECT(*value)) release_object(value->value.objectValue);
    VOID_TO_NPVARIANT(*value);
}

NPError get_url_notify(NPP, const char* url, const char* target, void* notify_data) {
    return g_browser ? g_browser->serve_for_test(url, target, notify_data) : NPERR_GENERIC_ERROR;
}

} // namespace

TestBrowser::TestBrowser() {
    g_browser = this;
    static NPClass window_class{}; // nothing calls through it
    window_class.structVersion = NP_CLASS_STRUCT_VERSION;
    window_object._class = &window_class;
    window_object.referenceCount = 1;
    module = LoadLibraryA(MV_PLUGIN_MODULE);
    EXPECT_NE(module, nullptr) << MV_PLUGIN_MODULE;
    if (!module) return;
    m_browser.size = sizeof(m_browser);
    m_browser.version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
    m_browser.memalloc = mem_alloc;
    m_browser.memfree = mem_free;
    m_browser.geturlnotify = get_url_notify;
    m_browser.invalidaterect = invalidate_rect;
    m_browser.setvalue = set_value;
    m_browser.getvalue = get_value;
    m_browser.uagent = user_agent_text;
    m_browser.getstringidentifier = string_identifier;
    m_browser.identifierisstring = identifier_is_string;
    m_browser.utf8fromidentifier = utf8_from_identifier;
    m_browser.createobject = create_object;
    m_browser.retainobject = retain_object;
    m_browser.releaseobject = release_object;
    m_browser.releasevariantvalue = release_variant;
    EXPECT_EQ(MvGetProc<NP_GetEntryPointsFunc>(module, "NP_GetEntryPoints")(&plugin), NPERR_NO_ERROR);
    EXPECT_EQ(MvGetProc<NP_InitializeFunc>(module, "NP_Initialize")(&m_browser), NPERR_NO_ERROR);
}

TestBrowser::~TestBrowser() {
    if (module) {
        if (exists()) destroy();
        MvGetProc<NP_ShutdownFunc>(module, "NP_Shutdown")();
        FreeLibrary(module);
    }
    g_browser = nullptr;
}

NPError TestBrowser::create(int width, int height, bool transparent) {
    std::string names[] = {"wmode", "bgcolor", "width", "height"};
    std::string values[] = {transparent ? "transparent" : "opaque", "#0", std::to_string(width),
                            std::to_string(height)};
    char* argn[] = {names[0].data(), names[1].data(), names[2].data(), names[3].data()};
    char* argv[] = {values[0].data(), values[1].data(), values[2].data(), values[3].data()};
    m_instance = NPP_t{nullptr, this};
    std::string mime = "application/x-shockwave-flash";
    NPError result = plugin.newp(mime.data(), &m_instance, NP_EMBED, 4, argn, argv, nullptr);
    if (result == NPERR_NO_ERROR) plugin.getvalue(&m_instance, NPPVpluginScriptableNPObject, &m_scriptable);
    return result;
}

NPError TestBrowser::destroy() {
    if (m_scriptable) release_object(std::exchange(m_scriptable, nullptr));
    return plugin.destroy(&m_instance, nullptr);
}

NPError TestBrowser::set_window(HDC dc, int width, int height) {
    m_window = NPWindow{};
    m_window.window = dc;
    m_window.width = static_cast<uint32_t>(width);
    m_window.height = static_cast<uint32_t>(height);
    m_window.type = NPWindowTypeDrawable;
    return plugin.setwindow(&m_instance, &m_window);
}

int16_t TestBrowser::paint(HDC dc, const RECT* area) {
    NPEvent event{static_cast<uint16_t>(WM_PAINT), reinterpret_cast<uintptr_t>(dc),
                  reinterpret_cast<intptr_t>(area)};
    return plugin.event(&m_instance, &event);
}

bool TestBrowser::invoke(const char* method, std::vector<NPVariant> args, NPVariant* result) {
    NPVariant ignored;
    NPVariant* out = result ? result : &ignored;
    VOID_TO_NPVARIANT(*out);
    bool ok = m_scriptable->_class->invoke(m_scriptable, string_identifier(method), args.data(),
                                           static_cast<uint32_t>(args.size()), out);
    if (!result) release_variant(out);
    return ok;
}

int32_t TestBrowser::invoke_int(const char* method) {
    NPVariant result;
    if (!invoke(method, {}, &result) || !NPVARIANT_IS_INT32(result)) return -1;
    return NPVARIANT_TO_INT32(result);
}

bool TestBrowser::load(const std::string& url) {
    NPVariant args[2];
    INT32_TO_NPVARIANT(0, args[0]);
    STRINGN_TO_NPVARIANT(url.c_str(), static_cast<uint32_t>(url.size()), args[1]);
    return invoke("LoadMovie", {args[0], args[1]});
}

// Like a browser serving local sources: the whole stream is delivered before the request returns.
NPError TestBrowser::serve_for_test(const char* url, const char* target, void* notify_data) {
    requests.push_back(url ? url : "");
    if (!url || target) return NPERR_NO_ERROR;
    auto found = sources.find(url);
    if (found == sources.end()) return NPERR_NO_ERROR;
    const Source& source = found->second;
    NPStream stream{};
    stream.url = url;
    stream.end = static_cast<uint32_t>(source.bytes.size());
    stream.notifyData = notify_data;
    uint16_t stype = 0;
    std::string mime = "application/x-shockwave-flash";
    if (plugin.newstream(&m_instance, mime.data(), &stream, true, &stype) != NPERR_NO_ERROR)
        return NPERR_NO_ERROR;
    const size_t chunk = source.chunk ? source.chunk : source.bytes.size();
    std::vector<uint8_t> bytes = source.bytes;
    for (size_t offset = 0; offset < bytes.size() && exists(); offset += chunk) {
        const int32_t n = static_cast<int32_t>(std::min(chunk, bytes.size() - offset));
        EXPECT_EQ(plugin.write(&m_instance, &stream, static_cast<int32_t>(offset), n, bytes.data() + offset),
                  n);
    }
    plugin.urlnotify(&m_instance, url, source.reason, notify_data);
    plugin.destroystream(&m_instance, &stream, source.reason);
    return NPERR_NO_ERROR;
}

} // namespace mv::npapi::test
