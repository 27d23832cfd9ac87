// Outgoing calls to advised sinks: the event interface (ready state, progress) and property
// notifications.
#include "flash_control.h"

namespace mv::activex {

void FlashControl::fire_event(DISPID id, std::vector<VARIANT> args) {
    if (m_events_frozen > 0) return;
    MvComPtr<IOleObject> keep_alive(this);
    // Dispatch parameters hold the arguments last first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    m_points.ForEachSink(DIID_ImvFlashPlayerEvents, [&](IUnknown* advised) {
        // Sinks were advised on the event dispinterface: their face for it is an IDispatch.
        auto* sink = static_cast<IDispatch*>(advised);
        DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, UINT(reversed.size()), 0};
        sink->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    });
    for (VARIANT& v : args)
        VariantClear(&v);
}

void FlashControl::set_ready_state(ReadyState state) {
    if (state == m_ready_state) return;
    m_ready_state = state;
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = LONG(state);
    fire_event(MV_DISPID_ONREADYSTATECHANGE, {arg});
}

void FlashControl::fire_progress(int percent) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = percent;
    fire_event(MV_DISPID_ONPROGRESS, {arg});
}

void FlashControl::property_changed(DISPID id) {
    MvComPtr<IOleObject> keep_alive(this);
    m_points.ForEachSinkOf<IPropertyNotifySink>([&](IPropertyNotifySink* sink) { sink->OnChanged(id); });
}

} // namespace mv::activex
