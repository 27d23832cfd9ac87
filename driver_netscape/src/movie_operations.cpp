// The movie operations: calls of the plug-in's scriptable object by method name. Strings cross as 8-bit
// text in the system code page with their byte count.
#include "mv_driver_netscape.h"

using namespace NetscapeDriverUnit;

namespace {

// A result variant, read and then given back to the plug-in's heap.
struct TResult {
    NPVariant Value;
    TResult() { VOID_TO_NPVARIANT(Value); }
    ~TResult() {
        if (BrowserFuncs.releasevariantvalue) BrowserFuncs.releasevariantvalue(&Value);
    }
    WideString Text() const {
        if (!NPVARIANT_IS_STRING(Value) || !Value.value.stringValue.UTF8Characters) return {};
        const NPString& s = Value.value.stringValue;
        return AnsiToWide(std::string_view(s.UTF8Characters, s.UTF8Length));
    }
};

} // namespace

bool TmvFlashDriverNS::InvokeMethod(const char* Method, const NPVariant* Args, uint32_t Count,
                                    NPVariant& Result) {
    VOID_TO_NPVARIANT(Result);
    if (!IsAvailable() || !FScriptable || !FScriptable->_class || !FScriptable->_class->invoke) return false;
    return FScriptable->_class->invoke(FScriptable, BrowserIdentifier(Method), Args, Count, &Result);
}

namespace {

bool CallFlag(TmvFlashDriverNS& Driver, const char* Method) {
    TResult result;
    return Driver.InvokeMethod(Method, nullptr, 0, result.Value) && NPVARIANT_IS_BOOLEAN(result.Value) &&
           NPVARIANT_TO_BOOLEAN(result.Value);
}

int32_t CallNumber(TmvFlashDriverNS& Driver, const char* Method) {
    TResult result;
    if (!Driver.InvokeMethod(Method, nullptr, 0, result.Value) || !NPVARIANT_IS_INT32(result.Value)) return 0;
    return NPVARIANT_TO_INT32(result.Value);
}

void CallPlain(TmvFlashDriverNS& Driver, const char* Method) {
    TResult result;
    Driver.InvokeMethod(Method, nullptr, 0, result.Value);
}

} // namespace

WideString TmvFlashDriverNS::GetVariable(const WideString& Name) {
    const AnsiString name = WideToAnsi(Name);
    NPVariant arg;
    STRINGN_TO_NPVARIANT(name.data(), name.size(), arg);
    TResult result;
    InvokeMethod("GetVariable", &arg, 1, result.Value);
    return result.Text();
}

// A call that ends in an exception is made once more; a second exception goes to the caller.
void TmvFlashDriverNS::SetVariable(const WideString& Name, const WideString& Value) {
    const AnsiString name = WideToAnsi(Name), value = WideToAnsi(Value);
    NPVariant args[2];
    STRINGN_TO_NPVARIANT(name.data(), name.size(), args[0]);
    STRINGN_TO_NPVARIANT(value.data(), value.size(), args[1]);
    try {
        TResult result;
        InvokeMethod("SetVariable", args, 2, result.Value);
    } catch (...) {
        TResult result;
        InvokeMethod("SetVariable", args, 2, result.Value);
    }
}

WideString TmvFlashDriverNS::CallFunction(const WideString& Request) {
    const AnsiString request = WideToAnsi(Request);
    NPVariant arg;
    STRINGN_TO_NPVARIANT(request.data(), request.size(), arg);
    TResult result;
    InvokeMethod("CallFunction", &arg, 1, result.Value);
    return result.Text();
}

void TmvFlashDriverNS::SetReturnValue(const WideString& Value) {
    FReturnValue = Value;
}
void TmvFlashDriverNS::Play() {
    CallPlain(*this, "Play");
}
void TmvFlashDriverNS::StopPlay() {
    CallPlain(*this, "StopPlay");
}
void TmvFlashDriverNS::Rewind() {
    CallPlain(*this, "Rewind");
}
void TmvFlashDriverNS::Forward() {
    CallPlain(*this, "Forward");
}
void TmvFlashDriverNS::Back() {
    CallPlain(*this, "Back");
}
bool TmvFlashDriverNS::GetLoop() {
    return CallFlag(*this, "GetLoop");
}
bool TmvFlashDriverNS::IsPlaying() {
    return CallFlag(*this, "IsPlaying");
}
int32_t TmvFlashDriverNS::CurrentFrame() {
    return CallNumber(*this, "CurrentFrame");
}
int32_t TmvFlashDriverNS::TotalFrames() {
    return CallNumber(*this, "TotalFrames");
}

void TmvFlashDriverNS::SetLoop(bool Value) {
    if (!IsAvailable() || !FScriptable || !FScriptable->_class || !FScriptable->_class->setProperty) return;
    NPVariant value;
    BOOLEAN_TO_NPVARIANT(Value, value);
    FScriptable->_class->setProperty(FScriptable, BrowserIdentifier("Loop"), &value);
}

void TmvFlashDriverNS::GotoFrame(int32_t Frame) {
    NPVariant arg;
    INT32_TO_NPVARIANT(Frame, arg);
    TResult result;
    InvokeMethod("GotoFrame", &arg, 1, result.Value);
}
