// The recording plug-in library (see recording_plugin.h). Built three ways: whole, without
// NP_GetEntryPoints, and with an import nothing provides.
#include "recording_plugin.h"

#include <cstring>

#ifdef MVTEST_NO_ENTRY_POINTS
// Without NP_GetEntryPoints nothing hands the plug-in's entries out.
#pragma GCC diagnostic ignored "-Wunused-function"
#endif

namespace {

// Plays the part of a plug-in library and turns each call from the browser side into a line of
// text in this one record, which the test reads and sets up through MvTestPluginRecord.
// NP_Initialize stores the browser table, NP_GetEntryPoints hands out the instance functions, and
// GetValue uses the stored table to create the scriptable object. The functions pass through Note
// before they answer, and the answers come from the record's switches and hooks. The exact wording
// of the lines matters, since tests compare them as whole strings.
TPluginRecord Record;

// Declared early because Invoke and SetProperty use it above its definition.
std::string VariantText(const NPVariant& V);

// The line is stored before the hook runs, so OnCall finds it in the list already. The hook gets
// this function's own copy, which stays valid even if it empties Calls.
void Note(std::string Call) {
    Record.Calls.push_back(Call);
    if (Record.OnCall) Record.OnCall(Call);
}

// Goes by length because the text need not end in a zero byte; a null pointer gives an empty
// string.
std::string Text(const NPString& S) {
    return S.UTF8Characters ? std::string(S.UTF8Characters, S.UTF8Length) : "";
}

// The scriptable object: remembers its instance, passes invokes to the test.
struct TScriptable : NPObject {
    NPP Instance;
};

// Reached through createobject by way of ScriptableClass. Only the instance is filled in here;
// class and reference count are set by createobject, as NPAPI lays down.
NPObject* Allocate(NPP Instance, NPClass*) {
    auto* object = new TScriptable{};
    object->Instance = Instance;
    return object;
}
void Deallocate(NPObject* Object) {
    Note("deallocate");
    // The cast back to the allocated type is needed because NPObject has no virtual destructor.
    delete static_cast<TScriptable*>(Object);
}
// Reads the identifier as a C string, which works because the driver's table uses the name's own
// text as the identifier.
std::string NameOf(NPIdentifier Name) {
    return Name ? static_cast<const char*>(Name) : "";
}
// Two arguments, the string x and the number 5, for a method f are noted as: invoke f "x" 5.
// Without an OnInvoke hook the call succeeds and Result stays as the caller left it.
bool Invoke(NPObject* Object, NPIdentifier Name, const NPVariant* Args, uint32_t Count, NPVariant* Result) {
    std::string call = "invoke " + NameOf(Name);
    for (uint32_t i = 0; i < Count; ++i)
        call += " " + VariantText(Args[i]);
    Note(call);
    if (!Record.OnInvoke) return true;
    return Record.OnInvoke(static_cast<TScriptable*>(Object)->Instance, NameOf(Name), Args, Count, Result);
}
// The value is noted and accepted but kept nowhere else.
bool SetProperty(NPObject*, NPIdentifier Name, const NPVariant* Value) {
    Note("setProperty " + NameOf(Name) + " " + VariantText(*Value));
    return true;
}
// Filled by position, so the nulls hold Invoke and SetProperty in their slots; dropping or adding
// one would shift the functions after it.
NPClass ScriptableClass = {NP_CLASS_STRUCT_VERSION,
                           Allocate,
                           Deallocate,
                           nullptr,
                           nullptr,
                           Invoke,
                           nullptr,
                           nullptr,
                           nullptr,
                           SetProperty,
                           nullptr,
                           nullptr,
                           nullptr};

NPError New(NPMIMEType Type, NPP Instance, uint16_t Mode, int16_t Argc, char* Argn[], char* Argv[],
            NPSavedData* Saved) {
    std::string call = std::string("NPP_New ") + Type + " " + std::to_string(Mode);
    for (int16_t i = 0; i < Argc; ++i)
        call += std::string(" ") + Argn[i] + "=" + Argv[i];
    if (Saved) call += " saved";
    Note(call);
    // Set after Note, so an OnCall hook that runs for NPP_New still sees the previous instance.
    Record.Instance = Instance;
    // The address serves as a non-null mark and isn't read back in this library; withholding it
    // lets a test see how the driver treats an instance without private data.
    if (Record.GivePrivateData) Instance->pdata = &Record;
    return NPERR_NO_ERROR;
}
NPError Destroy(NPP Instance, NPSavedData** Save) {
    Note(Save ? "NPP_Destroy save" : "NPP_Destroy");
    Instance->pdata = nullptr;
    return NPERR_NO_ERROR;
}
NPError SetWindow(NPP, NPWindow* Window) {
    // Copied before the call is noted, so a hook already sees the new window. HandleEvent later
    // takes its drawable from this copy.
    Record.Window = *Window;
    Note("NPP_SetWindow " + std::to_string(Window->type) + " " + std::to_string(Window->x) + "," +
         std::to_string(Window->y) + " " + std::to_string(Window->width) + "x" +
         std::to_string(Window->height) + " clip " + std::to_string(Window->clipRect.left) + "," +
         std::to_string(Window->clipRect.top) + "," + std::to_string(Window->clipRect.right) + "," +
         std::to_string(Window->clipRect.bottom));
    return NPERR_NO_ERROR;
}
NPError NewStream(NPP Instance, NPMIMEType Type, NPStream* Stream, NPBool Seekable, uint16_t* Stype) {
    Note(std::string("NPP_NewStream ") + Type + " " + Stream->url + " end=" + std::to_string(Stream->end) +
         (Seekable ? " seekable" : "") + " stype=" + std::to_string(*Stype));
    // Runs before the result is read, so the hook can still choose NewStreamResult for this very
    // stream.
    if (Record.OnNewStream) Record.OnNewStream(Instance, Stream->url);
    return Record.NewStreamResult;
}
NPError DestroyStream(NPP, NPStream* Stream, NPReason Reason) {
    Note(std::string("NPP_DestroyStream ") + Stream->url + " " + std::to_string(Reason));
    return NPERR_NO_ERROR;
}
int32_t WriteReady(NPP, NPStream*) {
    Note("NPP_WriteReady");
    // Reports the largest readiness, so the plug-in puts no limit of its own on the size of a
    // write.
    return NP_MAXREADY;
}
int32_t Write(NPP, NPStream* Stream, int32_t Offset, int32_t Len, void* Buffer) {
    Note(std::string("NPP_Write ") + Stream->url + " " + std::to_string(Offset) + " " + std::to_string(Len));
    const auto* bytes = static_cast<const uint8_t*>(Buffer);
    // Bytes from different streams are joined in order of arrival; the offset is noted in the call
    // text but not used to place them. Returning Len accepts the whole block.
    Record.Received.insert(Record.Received.end(), bytes, bytes + Len);
    return Len;
}
int16_t HandleEvent(NPP, void* Event) {
    const auto* event = static_cast<const NPEvent*>(Event);
    Note("NPP_HandleEvent " + std::to_string(event->event) + " " + std::to_string(event->wParam) + " " +
         std::to_string(event->lParam));
    // Event 15 is WM_PAINT. On a transparent stage PaintRect sets a new drawable before each of
    // its two passes, so the hook is called once for the colour surface and once for the alpha
    // one.
    if (event->event == 15 && Record.OnPaint) Record.OnPaint(static_cast<HDC>(Record.Window.window));
    return 1;
}
void URLNotify(NPP, const char* Url, NPReason Reason, void*) {
    Note(std::string("NPP_URLNotify ") + Url + " " + std::to_string(Reason));
}
NPError GetValue(NPP Instance, NPPVariable Variable, void* Value) {
    Note("NPP_GetValue " + std::to_string(Variable));
    // Any other variable, or a test that withholds the object, gets an error and leaves Value
    // unwritten. Otherwise the new object goes to the caller, who holds its reference.
    // Record.Browser must be set by then, so NP_Initialize has to come first.
    if (Variable != NPPVpluginScriptableNPObject || !Record.GiveScriptable) return NPERR_GENERIC_ERROR;
    *static_cast<NPObject**>(Value) = Record.Browser->createobject(Instance, &ScriptableClass);
    return NPERR_NO_ERROR;
}

// A string in quotes, an int32 in decimal, a bool as true or false, void as "void".
std::string VariantText(const NPVariant& V) {
    switch (V.type) {
    case NPVariantType_String:
        return "\"" + Text(V.value.stringValue) + "\"";
    case NPVariantType_Int32:
        return std::to_string(V.value.intValue);
    case NPVariantType_Bool:
        return V.value.boolValue ? "true" : "false";
    case NPVariantType_Double:
        // Gives six decimals, so 1.5 is written as 1.500000.
        return std::to_string(V.value.doubleValue);
    case NPVariantType_Void:
        return "void";
    // Null and object variants end up here.
    default:
        return "?";
    }
}

} // namespace

#ifdef MVTEST_BROKEN_IMPORT
extern "C" int mvtest_plugin_symbol_nobody_defines();
extern "C" int mvtest_plugin_call_missing() {
    // The call makes the library depend on the undefined symbol; a declaration alone would leave
    // no import behind.
    return mvtest_plugin_symbol_nobody_defines();
}
#endif

extern "C" {

// Exported without C++ name mangling so that it can be looked up by name. The record lives inside
// the library, so the pointer is good only while the library stays loaded.
__attribute__((visibility("default"))) TPluginRecord* MvTestPluginRecord() {
    return &Record;
}

#ifndef MVTEST_NO_ENTRY_POINTS
__attribute__((visibility("default"))) NPError NP_GetEntryPoints(NPPluginFuncs* Funcs) {
    // Notes the size the caller sent before the next line replaces it. Members not assigned below
    // keep what the caller put there.
    Note("NP_GetEntryPoints size=" + std::to_string(Funcs->size));
    Funcs->size = sizeof(NPPluginFuncs);
    // The major version goes in the high byte: 1 and 2 would give 258.
    Funcs->version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
    Funcs->newp = New;
    Funcs->destroy = Destroy;
    Funcs->setwindow = SetWindow;
    Funcs->newstream = NewStream;
    Funcs->destroystream = DestroyStream;
    Funcs->writeready = WriteReady;
    Funcs->write = Write;
    Funcs->event = HandleEvent;
    Funcs->urlnotify = URLNotify;
    Funcs->getvalue = GetValue;
    return NPERR_NO_ERROR;
}
#endif

__attribute__((visibility("default"))) NPError NP_Initialize(NPNetscapeFuncs* Browser) {
    Note("NP_Initialize size=" + std::to_string(Browser->size));
    // Keeps the pointer and no copy, so the table has to outlive its use here. Record.Reset sets
    // it back to null and must therefore not come between this call and GetValue.
    Record.Browser = Browser;
    return NPERR_NO_ERROR;
}

__attribute__((visibility("default"))) NPError NP_Shutdown() {
    Note("NP_Shutdown");
    return NPERR_NO_ERROR;
}

__attribute__((visibility("default"))) void Flash_DisableLocalSecurity() {
    Note("Flash_DisableLocalSecurity");
}
}
