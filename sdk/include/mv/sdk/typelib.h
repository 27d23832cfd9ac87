// The Flash control's type library as host and engine share it: its class ID, its event interface, and
// the dual interface ImvFlashPlayer with every method at its vtable index.
//
// Slots the system does not call are named placeholders (Reserved<index>) that keep later methods in
// place; an implementation answers them E_NOTIMPL. Indices count from the start of the vtable, so
// IDispatch's seven methods are 0 to 6.
#pragma once

#include "win/oleauto.h"

// {D27CDB6E-AE6D-11CF-96B8-444553540000}: the control's class.
inline constexpr CLSID CLSID_mvFlashPlayer = {
    0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {D27CDB6D-AE6D-11CF-96B8-444553540000}: the outgoing event interface (a dispinterface: events arrive
// through IDispatch::Invoke on a sink advised for this ID).
inline constexpr IID DIID_ImvFlashPlayerEvents = {
    0xD27CDB6D, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Event DISPIDs, in the order a container's handler table lists them.
constexpr DISPID MV_DISPID_ONREADYSTATECHANGE = -609;
constexpr DISPID MV_DISPID_ONPROGRESS = 1958;
constexpr DISPID MV_DISPID_FSCOMMAND = 150;
constexpr DISPID MV_DISPID_FLASHCALL = 197;
// Properties set through IDispatch.
constexpr DISPID MV_DISPID_WMODE = 133;

// Boolean arguments are VARIANT_BOOL (-1 true, 0 false); the version answers the major version in its
// high 16 bits.
MV_INTERFACE(ImvFlashPlayer, IDispatch, 0xD27CDB6C, 0xAE6D, 0x11CF, 0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00,
             0x00) {
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT get_TotalFrames(LONG* numFrames) = 0; // 8
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT Reserved10() = 0;
    virtual HRESULT Reserved11() = 0;
    virtual HRESULT Reserved12() = 0;
    virtual HRESULT Reserved13() = 0;
    virtual HRESULT Reserved14() = 0;
    virtual HRESULT Reserved15() = 0;
    virtual HRESULT Reserved16() = 0;
    virtual HRESULT Reserved17() = 0;
    virtual HRESULT Reserved18() = 0;
    virtual HRESULT get_Loop(VARIANT_BOOL* loop) = 0; // 19
    virtual HRESULT put_Loop(VARIANT_BOOL loop) = 0;   // 20
    virtual HRESULT Reserved21() = 0;
    virtual HRESULT Reserved22() = 0;
    virtual HRESULT Reserved23() = 0;
    virtual HRESULT put_FrameNum(LONG frameNum) = 0; // 24
    virtual HRESULT Reserved25() = 0;
    virtual HRESULT Reserved26() = 0;
    virtual HRESULT Reserved27() = 0;
    virtual HRESULT Play() = 0; // 28
    virtual HRESULT Reserved29() = 0;
    virtual HRESULT Back() = 0;     // 30
    virtual HRESULT Forward() = 0;  // 31
    virtual HRESULT Rewind() = 0;   // 32
    virtual HRESULT StopPlay() = 0; // 33
    virtual HRESULT Reserved34() = 0;
    virtual HRESULT CurrentFrame(LONG* frameNum) = 0;     // 35
    virtual HRESULT IsPlaying(VARIANT_BOOL* playing) = 0; // 36
    virtual HRESULT Reserved37() = 0;
    virtual HRESULT Reserved38() = 0;
    virtual HRESULT FlashVersion(LONG* version) = 0; // 39
    virtual HRESULT Reserved40() = 0;
    virtual HRESULT Reserved41() = 0;
    virtual HRESULT Reserved42() = 0;
    virtual HRESULT Reserved43() = 0;
    virtual HRESULT Reserved44() = 0;
    virtual HRESULT Reserved45() = 0;
    virtual HRESULT Reserved46() = 0;
    virtual HRESULT Reserved47() = 0;
    virtual HRESULT Reserved48() = 0;
    virtual HRESULT Reserved49() = 0;
    virtual HRESULT Reserved50() = 0;
    virtual HRESULT Reserved51() = 0;
    virtual HRESULT Reserved52() = 0;
    virtual HRESULT Reserved53() = 0;
    virtual HRESULT Reserved54() = 0;
    virtual HRESULT Reserved55() = 0;
    virtual HRESULT Reserved56() = 0;
    virtual HRESULT Reserved57() = 0;
    virtual HRESULT LoadMovie(int layer, BSTR url) = 0; // 58
    virtual HRESULT Reserved59() = 0;
    virtual HRESULT Reserved60() = 0;
    virtual HRESULT Reserved61() = 0;
    virtual HRESULT Reserved62() = 0;
    virtual HRESULT Reserved63() = 0;
    virtual HRESULT Reserved64() = 0;
    virtual HRESULT SetVariable(BSTR name, BSTR value) = 0;   // 65
    virtual HRESULT GetVariable(BSTR name, BSTR* value) = 0; // 66
    virtual HRESULT Reserved67() = 0;
    virtual HRESULT Reserved68() = 0;
    virtual HRESULT Reserved69() = 0;
    virtual HRESULT Reserved70() = 0;
    virtual HRESULT Reserved71() = 0;
    virtual HRESULT Reserved72() = 0;
    virtual HRESULT Reserved73() = 0;
    virtual HRESULT Reserved74() = 0;
    virtual HRESULT Reserved75() = 0;
    virtual HRESULT Reserved76() = 0;
    virtual HRESULT Reserved77() = 0;
    virtual HRESULT Reserved78() = 0;
    virtual HRESULT Reserved79() = 0;
    virtual HRESULT Reserved80() = 0;
    virtual HRESULT Reserved81() = 0;
    virtual HRESULT Reserved82() = 0;
    virtual HRESULT Reserved83() = 0;
    virtual HRESULT Reserved84() = 0;
    virtual HRESULT Reserved85() = 0;
    virtual HRESULT Reserved86() = 0;
    virtual HRESULT Reserved87() = 0;
    virtual HRESULT Reserved88() = 0;
    virtual HRESULT Reserved89() = 0;
    virtual HRESULT Reserved90() = 0;
    virtual HRESULT Reserved91() = 0;
    virtual HRESULT Reserved92() = 0;
    virtual HRESULT CallFunction(BSTR request, BSTR* response) = 0; // 93
    virtual HRESULT SetReturnValue(BSTR returnValue) = 0;            // 94
    virtual HRESULT DisableLocalSecurity() = 0;                      // 95
    virtual HRESULT Reserved96() = 0;
    virtual HRESULT Reserved97() = 0;
    virtual HRESULT Reserved98() = 0;
    virtual HRESULT Reserved99() = 0;
};

// The number of methods after IDispatch's seven.
constexpr int MV_FLASHPLAYER_METHOD_COUNT = 93;
