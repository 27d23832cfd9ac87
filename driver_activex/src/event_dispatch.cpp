// The control's events: the sink TEventDispatch, the driver's table-driven DispatchEvent, and the two
// handlers that pass FSCommand and FlashCall on to the owner.
#include "event_dispatch.h"

#include "mv_driver_activex.h"
#include "vcl/forms.h"

#include <algorithm>
#include <cstring>

HRESULT TEventDispatch::QueryInterface(REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == FlashControlInfo.EventID) {
        *ppvObject = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG TEventDispatch::AddRef() {
    ++FOwnCount;
    return FHost ? FHost->AddRef() : FOwnCount;
}

ULONG TEventDispatch::Release() {
    if (FOwnCount > 0) --FOwnCount;
    if (FHost) return FHost->Release();
    const ULONG left = FOwnCount;
    if (left == 0) delete this;
    return left;
}

void TEventDispatch::Orphan() {
    FHost = nullptr;
    if (FOwnCount == 0) delete this;
}

void TmvFlashDriverActiveX::TEventSinkRelease::operator()(TEventDispatch* Sink) const {
    if (Sink) Sink->Orphan();
}

HRESULT TEventDispatch::GetTypeInfoCount(UINT* pctinfo) {
    if (pctinfo) *pctinfo = 0;
    return S_OK;
}

HRESULT TEventDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT TEventDispatch::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT TEventDispatch::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* pDispParams, VARIANT*,
                               EXCEPINFO*, UINT*) {
    if (FHost) FHost->DispatchEvent(dispIdMember, pDispParams);
    return S_OK;
}

namespace {

// The parameter block holds the arguments last first; they come out in source order.
TEventArguments UnpackArguments(const DISPPARAMS* Params) {
    TEventArguments args;
    if (!Params || !Params->rgvarg) return args;
    for (UINT i = Params->cArgs; i-- > 0;) {
        const VARIANT& v = Params->rgvarg[i];
        TEventArgument a;
        a.Type = v.vt;
        if (v.vt & VT_ARRAY) {
            a.Variant = &v;
        } else if (v.vt == VT_R4) {
            uint32_t bits;
            std::memcpy(&bits, &v.fltVal, sizeof bits);
            a.Bits = bits;
        } else {
            // Doubles, currency and dates use all 8 bytes; any other payload is at most pointer-sized.
            a.Bits = static_cast<uint64_t>(v.llVal);
        }
        args.push_back(a);
    }
    return args;
}

// A string argument as the owner receives it; any other type gives an empty string.
WideString StringArgument(const TEventArguments& Args, size_t Index) {
    if (Index >= Args.size() || Args[Index].Type != VT_BSTR) return {};
    auto text = reinterpret_cast<BSTR>(static_cast<uintptr_t>(Args[Index].Bits));
    return text ? WideString(text, SysStringLen(text)) : WideString();
}

void FSCommandRoutine(TObject* Object, TmvFlashDriverActiveX* Sender, const TEventArguments& Args) {
    static_cast<TmvFlashDriverActiveX*>(Object)->HandleFSCommand(Sender, StringArgument(Args, 0),
                                                                 StringArgument(Args, 1));
}

void FlashCallRoutine(TObject* Object, TmvFlashDriverActiveX* Sender, const TEventArguments& Args) {
    static_cast<TmvFlashDriverActiveX*>(Object)->HandleFlashCall(Sender, StringArgument(Args, 0));
}

} // namespace

void TmvFlashDriverActiveX::DispatchEvent(DISPID DispID, const DISPPARAMS* Params) {
    const auto& ids = FControlInfo->EventDispIDs;
    auto found = std::find(ids.begin(), ids.end(), DispID);
    if (found == ids.end()) return;
    const TEventHandler& handler = FEventHandlers[static_cast<size_t>(found - ids.begin())];
    if (!handler.Routine) return;
    // The owner may free this driver from inside its callback.
    const std::shared_ptr<bool> alive = FAlive;
    try {
        handler.Routine(handler.Object, this, UnpackArguments(Params));
    } catch (...) {
        // The control always hears success; the application reports what went wrong.
        if (Application) Application->HandleException(*alive ? this : nullptr);
    }
}

void TmvFlashDriverActiveX::BindControlInfo() {
    FControlInfo = &FlashControlInfo;
    FEventHandlers = {};
}

void TmvFlashDriverActiveX::HandleFSCommand(TObject*, const WideString& Command, const WideString& Args) {
    DoFSCommand(Command, Args);
}

void TmvFlashDriverActiveX::HandleFlashCall(TObject*, const WideString& Request) {
    DoFlashCall(Request);
}

// Binds the two handlers the owner hears through; the first two entries stay empty.
void BindFlashEventHandlers(TmvFlashDriverActiveX& Driver) {
    Driver.FEventHandlers[2] = {FSCommandRoutine, &Driver};
    Driver.FEventHandlers[3] = {FlashCallRoutine, &Driver};
}
