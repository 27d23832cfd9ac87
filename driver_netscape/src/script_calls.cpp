// The movie's calls to the host: FSCommand through NPN_Invoke and ExternalInterface calls through
// NPN_Evaluate, turned into the driver's FSCommand and FlashCall callbacks.
#include "mv_driver_netscape.h"

#include "vcl/forms.h"

#include <cstring>

using namespace NetscapeDriverUnit;

namespace {

WideString ArgumentText(const NPVariant* Args, uint32_t Count, uint32_t Index) {
    if (!Args || Index >= Count || !NPVARIANT_IS_STRING(Args[Index])) return {};
    const NPString& s = Args[Index].value.stringValue;
    if (!s.UTF8Characters) return {};
    return AnsiToWide(std::string_view(s.UTF8Characters, s.UTF8Length));
}

// An empty string, owned by nobody.
void EmptyString(NPVariant* Result) {
    if (Result) STRINGN_TO_NPVARIANT(nullptr, 0, *Result);
}

// The ExternalInterface request of a script of the form try { __flash__toXML(f("a",1)) ; } catch (e) ...
AnsiString RequestOfScript(AnsiString Text) {
    Text.erase(0, std::strlen("try { __flash__toXML("));
    const size_t end = Text.find(") ; } catch (e)");
    if (end != AnsiString::npos) Text.erase(end);
    const AnsiString name = NextToken(Text, "(");
    AnsiString arguments;
    if (Text.size() >= 2) {
        while (!Text.empty()) {
            AnsiString token = NextToken(Text, ",)");
            if (!token.empty() && token[0] == '"')
                token = token.size() >= 2 ? token.substr(1, token.size() - 2) : AnsiString();
            arguments += "<string>" + token + "</string>";
        }
    }
    return "<invoke name=\"" + name + "\" returntype=\"XML\"><arguments>" + arguments +
           "</arguments></invoke>";
}

// An error raised by the owner's handler goes to the application's exception handler: it must not
// unwind through the plug-in, which called the browser from inside its movie's script.
template <typename Handler> void Deliver(TmvFlashDriverNS* Driver, Handler&& Call) {
    std::shared_ptr<bool> alive = Driver->AliveFlag();
    try {
        Call();
    } catch (...) {
        if (Application) Application->HandleException(*alive ? Driver : nullptr);
    }
}

} // namespace

bool BrowserInvoke(NPP Instance, NPObject*, NPIdentifier Method, const NPVariant* Args, uint32_t Count,
                   NPVariant* Result) {
    TmvFlashDriverNS* driver = TmvFlashDriverNS::FromInstance(Instance);
    if (!driver) return false;
    if (Method && std::strcmp(static_cast<const char*>(Method), "_DoFSCommand") == 0) {
        Deliver(driver,
                [&] { driver->DoFSCommand(ArgumentText(Args, Count, 0), ArgumentText(Args, Count, 1)); });
        return true;
    }
    EmptyString(Result);
    return true;
}

bool BrowserEvaluate(NPP Instance, NPObject*, NPString* Script, NPVariant* Result) {
    EmptyString(Result);
    TmvFlashDriverNS* driver = TmvFlashDriverNS::FromInstance(Instance);
    if (!driver) return false;
    if (!Script || !Script->UTF8Characters) return true;
    const AnsiString text(Script->UTF8Characters, Script->UTF8Length);
    if (text.rfind("try { __flash__toXML(", 0) != 0) return true;
    std::shared_ptr<bool> alive = driver->AliveFlag();
    driver->FReturnValue.clear();
    Deliver(driver, [&] { driver->DoFlashCall(AnsiToWide(RequestOfScript(text))); });
    if (!*alive || !Result) return true;
    const AnsiString answer = WideToAnsi(driver->FReturnValue);
    auto* block =
        BrowserFuncs.memalloc ? static_cast<NPUTF8*>(BrowserFuncs.memalloc(answer.size() + 1)) : nullptr;
    if (!block) return true;
    std::memcpy(block, answer.c_str(), answer.size() + 1);
    STRINGN_TO_NPVARIANT(block, answer.size(), *Result);
    return true;
}
