// The browser-side function table handed to the plug-in: the user agent, memory, identifiers, the
// browser's script objects, and the entries that carry the driver's work (URL requests, painting, the
// movie's script calls). Requests the browser does not serve succeed without effect.
#include "mv_driver_netscape.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

namespace NetscapeDriverUnit {
NPObject WindowObject{}, LocationObject{}, TopObject{}, TopLocationObject{};
NPClass BrowserObjectClass{};
const char* const UserAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.8.0.3) Gecko/20060426 Mirvane/4";
} // namespace NetscapeDriverUnit

using namespace NetscapeDriverUnit;

// Interned: an identifier stays valid for the whole run whatever happens to the caller's text, and one
// name always gives the same identifier, so both sides may compare identifiers by address.
NPIdentifier BrowserIdentifier(const char* Name) {
    static std::unordered_set<std::string> names;
    if (!Name) return nullptr;
    return const_cast<char*>(names.emplace(Name).first->c_str());
}

namespace {

// A browser object as it is handed out: the browser's class and a count of 1, whatever it held before.
NPObject* HandOut(NPObject& Object) {
    Object._class = &BrowserObjectClass;
    Object.referenceCount = 1;
    return &Object;
}

bool IsBrowserObject(const NPObject* Object) {
    return Object == &WindowObject || Object == &LocationObject || Object == &TopObject ||
           Object == &TopLocationObject;
}

NPError GetURL(NPP, const char*, const char*) {
    return NPERR_NO_ERROR;
}
NPError PostURL(NPP, const char*, const char*, uint32_t, const char*, NPBool) {
    return NPERR_NO_ERROR;
}
NPError RequestRead(NPStream*, NPByteRange*) {
    return NPERR_NO_ERROR;
}
NPError NewStream(NPP, NPMIMEType, const char*, NPStream**) {
    return NPERR_NO_ERROR;
}
int32_t Write(NPP, NPStream*, int32_t, void*) {
    return 0;
}
NPError DestroyStream(NPP, NPStream*, NPReason) {
    return NPERR_NO_ERROR;
}
void Status(NPP, const char*) {}
const char* UserAgentText(NPP) {
    return UserAgent;
}

// Blocks of the plug-in's heap, zero-filled; a request for nothing still gets a block of its own.
void* MemAlloc(uint32_t Size) {
    return std::calloc(Size ? Size : 1, 1);
}
void MemFree(void* Block) {
    std::free(Block);
}
uint32_t MemFlush(uint32_t) {
    return 0;
}
void ReloadPlugins(NPBool) {}
void* GetJavaEnv() {
    return nullptr;
}
void* GetJavaPeer(NPP) {
    return nullptr;
}
NPError PostURLNotify(NPP, const char*, const char*, uint32_t, const char*, NPBool, void*) {
    return NPERR_NO_ERROR;
}

NPError GetValue(NPP, NPNVariable Variable, void* Value) {
    if (!Value) return NPERR_NO_ERROR;
    switch (Variable) {
    case NPNVnetscapeWindow:
        *static_cast<void**>(Value) = nullptr;
        break;
    case NPNVjavascriptEnabledBool:
        *static_cast<NPBool*>(Value) = true;
        break;
    case NPNVWindowNPObject:
        *static_cast<NPObject**>(Value) = HandOut(WindowObject);
        break;
    case NPNVSupportsWindowless:
        *static_cast<NPBool*>(Value) = true;
        break;
    default:
        break;
    }
    return NPERR_NO_ERROR;
}

NPError SetValue(NPP, NPPVariable, void*) {
    return NPERR_NO_ERROR;
}

void InvalidateRect(NPP Instance, NPRect* Rect) {
    TmvFlashDriverNS* driver = TmvFlashDriverNS::FromInstance(Instance);
    if (driver && Rect) driver->PaintRect(*Rect);
}

void InvalidateRegion(NPP, NPRegion) {}
void ForceRedraw(NPP) {}
NPIdentifier GetStringIdentifier(const NPUTF8* Name) {
    return BrowserIdentifier(Name);
}
void GetStringIdentifiers(const NPUTF8**, int32_t, NPIdentifier*) {}
NPIdentifier GetIntIdentifier(int32_t) {
    return nullptr;
}
bool IdentifierIsString(NPIdentifier) {
    return true;
}

NPUTF8* UTF8FromIdentifier(NPIdentifier Identifier) {
    if (!Identifier) return nullptr;
    const char* name = static_cast<const char*>(Identifier);
    const size_t size = std::strlen(name) + 1;
    auto* copy = static_cast<NPUTF8*>(MemAlloc(static_cast<uint32_t>(size)));
    if (copy) std::memcpy(copy, name, size);
    return copy;
}

int32_t IntFromIdentifier(NPIdentifier) {
    return 0;
}

// Without an allocate entry the object is a bare header from the plug-in's heap.
NPObject* CreateObject(NPP Instance, NPClass* Class) {
    if (!Class) return nullptr;
    NPObject* object = Class->allocate ? Class->allocate(Instance, Class)
                                       : static_cast<NPObject*>(MemAlloc(sizeof(NPObject)));
    if (!object) return nullptr;
    object->_class = Class;
    object->referenceCount = 1;
    return object;
}

NPObject* RetainObject(NPObject* Object) {
    if (Object) ++Object->referenceCount;
    return Object;
}

// The last release frees the object through its class, or from the heap it came from; the browser's
// own objects are never freed.
void ReleaseObject(NPObject* Object) {
    if (!Object || Object->referenceCount == 0) return;
    if (--Object->referenceCount != 0 || IsBrowserObject(Object)) return;
    if (Object->_class && Object->_class->deallocate)
        Object->_class->deallocate(Object);
    else
        MemFree(Object);
}

bool InvokeDefault(NPP, NPObject*, const NPVariant*, uint32_t, NPVariant*) {
    return false;
}

bool GetProperty(NPP, NPObject* Object, NPIdentifier Name, NPVariant* Result) {
    const std::string name = Name ? static_cast<const char*>(Name) : "";
    NPObject* found = nullptr;
    if (Object == &WindowObject) {
        if (name == "location") found = HandOut(LocationObject);
        if (name == "top") found = HandOut(TopObject);
        if (!found) return false;
    } else if (Object == &TopObject) {
        if (name != "location") return false;
        found = HandOut(TopLocationObject);
    } else {
        if (Result) VOID_TO_NPVARIANT(*Result);
        return false;
    }
    if (Result) OBJECT_TO_NPVARIANT(found, *Result);
    return true;
}

bool SetProperty(NPP, NPObject*, NPIdentifier, const NPVariant*) {
    return false;
}
bool RemoveProperty(NPP, NPObject*, NPIdentifier) {
    return false;
}
bool HasProperty(NPP, NPObject*, NPIdentifier) {
    return false;
}
bool HasMethod(NPP, NPObject*, NPIdentifier) {
    return false;
}
// A string's characters go back to the heap and an object loses a reference; the variant becomes void.
void ReleaseVariantValue(NPVariant* Variant) {
    if (!Variant) return;
    if (NPVARIANT_IS_STRING(*Variant))
        MemFree(const_cast<NPUTF8*>(Variant->value.stringValue.UTF8Characters));
    if (NPVARIANT_IS_OBJECT(*Variant)) ReleaseObject(Variant->value.objectValue);
    VOID_TO_NPVARIANT(*Variant);
}
void SetException(NPObject*, const NPUTF8*) {}
void PushPopupsEnabledState(NPP, NPBool) {}
void PopPopupsEnabledState(NPP) {}

// The placeholder entries of the browser objects' class: nothing calls them.
NPObject* NoAllocate(NPP, NPClass*) {
    return nullptr;
}
void NoObject(NPObject*) {}
bool NoName(NPObject*, NPIdentifier) {
    return false;
}
bool NoInvoke(NPObject*, NPIdentifier, const NPVariant*, uint32_t, NPVariant*) {
    return false;
}
bool NoInvokeDefault(NPObject*, const NPVariant*, uint32_t, NPVariant*) {
    return false;
}
bool NoGetProperty(NPObject*, NPIdentifier, NPVariant*) {
    return false;
}
bool NoSetProperty(NPObject*, NPIdentifier, const NPVariant*) {
    return false;
}
bool NoEnumerate(NPObject*, NPIdentifier**, uint32_t*) {
    return false;
}

} // namespace

void SetupBrowserObjectClass() {
    BrowserObjectClass =
        NPClass{1,      NoAllocate,    NoObject,      NoObject, NoName,      NoInvoke, NoInvokeDefault,
                NoName, NoGetProperty, NoSetProperty, NoName,   NoEnumerate, nullptr};
}

void FillBrowserFuncs(NPNetscapeFuncs& Funcs) {
    Funcs = NPNetscapeFuncs{};
    Funcs.size = sizeof(NPNetscapeFuncs);
    Funcs.version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
    Funcs.geturl = GetURL;
    Funcs.posturl = PostURL;
    Funcs.requestread = RequestRead;
    Funcs.newstream = NewStream;
    Funcs.write = Write;
    Funcs.destroystream = DestroyStream;
    Funcs.status = Status;
    Funcs.uagent = UserAgentText;
    Funcs.memalloc = MemAlloc;
    Funcs.memfree = MemFree;
    Funcs.memflush = MemFlush;
    Funcs.reloadplugins = ReloadPlugins;
    Funcs.getJavaEnv = GetJavaEnv;
    Funcs.getJavaPeer = GetJavaPeer;
    Funcs.geturlnotify = BrowserGetURLNotify;
    Funcs.posturlnotify = PostURLNotify;
    Funcs.getvalue = GetValue;
    Funcs.setvalue = SetValue;
    Funcs.invalidaterect = InvalidateRect;
    Funcs.invalidateregion = InvalidateRegion;
    Funcs.forceredraw = ForceRedraw;
    Funcs.getstringidentifier = GetStringIdentifier;
    Funcs.getstringidentifiers = GetStringIdentifiers;
    Funcs.getintidentifier = GetIntIdentifier;
    Funcs.identifierisstring = IdentifierIsString;
    Funcs.utf8fromidentifier = UTF8FromIdentifier;
    Funcs.intfromidentifier = IntFromIdentifier;
    Funcs.createobject = CreateObject;
    Funcs.retainobject = RetainObject;
    Funcs.releaseobject = ReleaseObject;
    Funcs.invoke = BrowserInvoke;
    Funcs.invokeDefault = InvokeDefault;
    Funcs.evaluate = BrowserEvaluate;
    Funcs.getproperty = GetProperty;
    Funcs.setproperty = SetProperty;
    Funcs.removeproperty = RemoveProperty;
    Funcs.hasproperty = HasProperty;
    Funcs.hasmethod = HasMethod;
    Funcs.releasevariantvalue = ReleaseVariantValue;
    Funcs.setexception = SetException;
    Funcs.pushpopupsenabledstate = PushPopupsEnabledState;
    Funcs.poppopupsenabledstate = PopPopupsEnabledState;
}
