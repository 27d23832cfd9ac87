// The library's exports and the plug-in's entry table. Each entry checks what the browser passes,
// finds the instance behind it and turns a failure inside into an NPError at this boundary.
#include "browser_table.h"
#include "embed_parameters.h"
#include "plugin_instance.h"

#include <cstring>
#include <new>

#define MV_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace mv::npapi {
namespace {

constexpr const char* flash_mime_type = "application/x-shockwave-flash";

// Runs an entry's work; exceptions end here as an NPError.
template <typename Work> NPError guarded(Work&& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return NPERR_OUT_OF_MEMORY_ERROR;
    } catch (const std::exception&) {
        return NPERR_GENERIC_ERROR;
    }
}

NPError new_instance(NPMIMEType type, NPP npp, uint16_t, int16_t argc, char* argn[], char* argv[],
                     NPSavedData*) {
    if (!npp) return NPERR_INVALID_INSTANCE_ERROR;
    if (type && std::strcmp(type, flash_mime_type) != 0) return NPERR_INVALID_PARAM;
    return guarded([&] {
        const EmbedParameters parameters = EmbedParameters::read(argc, argn, argv);
        PluginInstance::create(npp, parameters);
        // Drawn into the browser's device context, never in a window of its own.
        BrowserTable::set_value(npp, NPPVpluginWindowBool, nullptr);
        if (parameters.transparent)
            BrowserTable::set_value(npp, NPPVpluginTransparentBool, reinterpret_cast<void*>(1));
        return NPERR_NO_ERROR;
    });
}

NPError destroy_instance(NPP npp, NPSavedData** save) {
    if (save) *save = nullptr;
    const std::shared_ptr<PluginInstance> instance = PluginInstance::of(npp);
    if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
    instance->close(); // freed here, or when the engine call it was destroyed from returns
    return NPERR_NO_ERROR;
}

NPError set_window(NPP npp, NPWindow* window) {
    const std::shared_ptr<PluginInstance> instance = PluginInstance::of(npp);
    if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
    return guarded([&] { return instance->set_window(window); });
}

NPError new_stream(NPP npp, NPMIMEType, NPStream* stream, NPBool, uint16_t* stype) {
    const std::shared_ptr<PluginInstance> instance = PluginInstance::of(npp);
    if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
    if (stype) *stype = NP_NORMAL;
    return guarded([&] { return instance->new_stream(stream); });
}

NPError destroy_stream(NPP npp, NPStream* stream, NPReason reason) {
    const std::shared_ptr<PluginInstance> instance = PluginInstance::of(npp);
    if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
    return guarded([&] { return instance->destroy_stream(stream, reason); });
}

void stream_as_file(NPP, NPStream*, const char*) {}

// Takes whatever the browser has: the bytes are only buffered.
int32_t write_ready(NPP, NPStream*) {
    return 0x0FFFFFFF;
}

int32_t write(NPP npp, NPStream* stream, int32_t, int32_t length, void* buffer) {
    const std::shared_ptr<PluginInstance> instance = PluginInstance::of(npp);
    if (!instance) return -1;
    int32_t taken = -1;
    guarded([&] {
        taken = instance->write(stream, length, buffer);
        return NPERR_NO_ERROR;
    });
    return taken;
}

void print(NPP, NPPrint*) {}

int16_t handle_event(NPP npp, void* event) {
    const std::shared_ptr<PluginInstance> instance = PluginInstance::of(npp);
    if (!instance || !event) return 0;
    int16_t handled = 0;
    guarded([&] {
        handled = instance->handle_event(*static_cast<const NPEvent*>(event));
        return NPERR_NO_ERROR;
    });
    return handled;
}

// A stream's end is seen in NPP_DestroyStream; the notification tells of requests that failed before
// any stream began.
void url_notify(NPP npp, const char* url, NPReason reason, void* notify_data) {
    const std::shared_ptr<PluginInstance> instance = PluginInstance::of(npp);
    if (!instance) return;
    guarded([&] {
        instance->url_notify(url, reason, notify_data);
        return NPERR_NO_ERROR;
    });
}

NPError get_value(NPP npp, NPPVariable variable, void* value) {
    if (!value) return NPERR_INVALID_PARAM;
    switch (variable) {
    case NPPVpluginNeedsXEmbed:
        *static_cast<NPBool*>(value) = false;
        return NPERR_NO_ERROR;
    case NPPVpluginScriptableNPObject: {
        const std::shared_ptr<PluginInstance> instance = PluginInstance::of(npp);
        if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
        NPObject* object = instance->scriptable();
        *static_cast<NPObject**>(value) = object;
        return object ? NPERR_NO_ERROR : NPERR_OUT_OF_MEMORY_ERROR;
    }
    default:
        return NPERR_INVALID_PARAM;
    }
}

NPError set_value(NPP, NPNVariable, void*) {
    return NPERR_GENERIC_ERROR;
}

} // namespace
} // namespace mv::npapi

using namespace mv::npapi;

// The browser zeroes the table it hands in, its size included: every entry is filled.
MV_PLUGIN_EXPORT NPError NP_GetEntryPoints(NPPluginFuncs* funcs) {
    if (!funcs) return NPERR_INVALID_FUNCTABLE_ERROR;
    *funcs = NPPluginFuncs{};
    funcs->size = sizeof(NPPluginFuncs);
    funcs->version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
    funcs->newp = new_instance;
    funcs->destroy = destroy_instance;
    funcs->setwindow = set_window;
    funcs->newstream = new_stream;
    funcs->destroystream = destroy_stream;
    funcs->asfile = stream_as_file;
    funcs->writeready = write_ready;
    funcs->write = write;
    funcs->print = print;
    funcs->event = handle_event;
    funcs->urlnotify = url_notify;
    funcs->getvalue = get_value;
    funcs->setvalue = set_value;
    return NPERR_NO_ERROR;
}

MV_PLUGIN_EXPORT NPError NP_Initialize(NPNetscapeFuncs* browser) {
    if (!browser) return NPERR_INVALID_FUNCTABLE_ERROR;
    return BrowserTable::attach(browser) ? NPERR_NO_ERROR : NPERR_INCOMPATIBLE_VERSION_ERROR;
}

MV_PLUGIN_EXPORT NPError NP_Shutdown() {
    BrowserTable::detach();
    return NPERR_NO_ERROR;
}

// The engine keeps no local-file sandbox of its own, so there is nothing to lift; the export is there
// for browsers that call it.
MV_PLUGIN_EXPORT void Flash_DisableLocalSecurity() {}
