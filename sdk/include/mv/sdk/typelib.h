// The Flash control's type library as host and engine share it: its class ID, its event interface, and
// the dual interface ImvFlashPlayer with every method at its vtable index.
//
// Every slot carries the published type library's name and parameters; a control answers E_NOTIMPL for
// what it cannot do. Indices count from the start of the vtable, so IDispatch's seven methods are 0 to 6.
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
// The positive IDs belong to this control's own events, while the negative one above is the stock
// COM ready-state ID.
constexpr DISPID MV_DISPID_ONPROGRESS = 1958;
// Invoke passes arguments last first: of the event's command and args strings, a sink finds args
// in rgvarg[0] and command in rgvarg[1].
constexpr DISPID MV_DISPID_FSCOMMAND = 150;
// Carries a request from the movie that can expect an answer; the host gives it through
// SetReturnValue, slot 94.
constexpr DISPID MV_DISPID_FLASHCALL = 197;
// Properties set through IDispatch.
constexpr DISPID MV_DISPID_WMODE = 133;

// Boolean arguments are VARIANT_BOOL (-1 true, 0 false); the version answers the major version in its
// high 16 bits.
MV_INTERFACE(ImvFlashPlayer, IDispatch, 0xD27CDB6C, 0xAE6D, 0x11CF, 0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00,
             0x00) {
    // The first slot after IDispatch. A caller finds a method by its position alone: index 7 is at
    // byte 56 of a 64-bit vtable. Inserting, removing or moving a declaration shifts the slots
    // after it, and calls through a control built with the old order would then reach the wrong
    // method without any compile error.
    virtual HRESULT get_ReadyState(LONG * state) = 0;                                   // 7
    virtual HRESULT get_TotalFrames(LONG * numFrames) = 0;                              // 8
    virtual HRESULT get_Playing(VARIANT_BOOL * playing) = 0;                            // 9
    // Pass VARIANT_TRUE, not C++ true: true converts to 1, which a callee comparing with -1 does
    // not recognise.
    virtual HRESULT put_Playing(VARIANT_BOOL playing) = 0;                              // 10
    // Quality, ScaleMode, AlignMode and BackgroundColor travel as numbers here. Slots taking
    // strings for similar settings are separate: Quality2 at 56, Scale at 48, SAlign at 42 and
    // BGColor at 54.
    virtual HRESULT get_Quality(int* quality) = 0;                                      // 11
    virtual HRESULT put_Quality(int quality) = 0;                                       // 12
    virtual HRESULT get_ScaleMode(int* scale) = 0;                                      // 13
    virtual HRESULT put_ScaleMode(int scale) = 0;                                       // 14
    virtual HRESULT get_AlignMode(int* align) = 0;                                      // 15
    virtual HRESULT put_AlignMode(int align) = 0;                                       // 16
    virtual HRESULT get_BackgroundColor(LONG * color) = 0;                              // 17
    virtual HRESULT put_BackgroundColor(LONG color) = 0;                                // 18
    virtual HRESULT get_Loop(VARIANT_BOOL * loop) = 0;                                  // 19
    virtual HRESULT put_Loop(VARIANT_BOOL loop) = 0;                                    // 20
    // By COM rules the callee allocates a returned BSTR and the caller frees it with
    // SysFreeString. The same holds for the other BSTR* results below.
    virtual HRESULT get_Movie(BSTR * path) = 0;                                         // 21
    // An incoming BSTR stays the caller's, so a control that keeps the text must copy it. It has
    // to be a real BSTR, with its length stored before the characters; a plain wide literal has no
    // such prefix.
    virtual HRESULT put_Movie(BSTR path) = 0;                                           // 22
    virtual HRESULT get_FrameNum(LONG * frameNum) = 0;                                  // 23
    virtual HRESULT put_FrameNum(LONG frameNum) = 0;                                    // 24
    // The last two arguments are the right and bottom edges, not a width and height.
    virtual HRESULT SetZoomRect(LONG left, LONG top, LONG right, LONG bottom) = 0;      // 25
    virtual HRESULT Zoom(int factor) = 0;                                               // 26
    virtual HRESULT Pan(LONG x, LONG y, int mode) = 0;                                  // 27
    virtual HRESULT Play() = 0;                                                         // 28
    // Stop and StopPlay at 33 are separate slots with the same signature, so confusing them
    // compiles and calls the other one.
    virtual HRESULT Stop() = 0;                                                         // 29
    virtual HRESULT Back() = 0;                                                         // 30
    virtual HRESULT Forward() = 0;                                                      // 31
    virtual HRESULT Rewind() = 0;                                                       // 32
    virtual HRESULT StopPlay() = 0;                                                     // 33
    virtual HRESULT GotoFrame(LONG frameNum) = 0;                                       // 34
    // The frame comes back through the pointer and the HRESULT tells only whether the call worked.
    // Check it before using the frame, since a control may answer E_NOTIMPL.
    virtual HRESULT CurrentFrame(LONG * frameNum) = 0;                                  // 35
    // Has the same signature as get_Playing at 9 but its own slot, so an implementation must
    // supply both.
    virtual HRESULT IsPlaying(VARIANT_BOOL * playing) = 0;                              // 36
    virtual HRESULT PercentLoaded(LONG * percent) = 0;                                  // 37
    virtual HRESULT FrameLoaded(LONG frameNum, VARIANT_BOOL * loaded) = 0;              // 38
    // Shift right by 16 for the major version: 0x000A0000 gives 10. The raw number is 655360, so
    // it cannot be compared with a major version directly.
    virtual HRESULT FlashVersion(LONG * version) = 0;                                   // 39
    // Index 40 is unrelated to MV_DISPID_WMODE, 133, which names the property for
    // IDispatch::Invoke. Vtable indices and DISPIDs are two separate numberings.
    virtual HRESULT get_WMode(BSTR * mode) = 0;                                         // 40
    virtual HRESULT put_WMode(BSTR mode) = 0;                                           // 41
    virtual HRESULT get_SAlign(BSTR * align) = 0;                                       // 42
    virtual HRESULT put_SAlign(BSTR align) = 0;                                         // 43
    virtual HRESULT get_Menu(VARIANT_BOOL * menu) = 0;                                  // 44
    virtual HRESULT put_Menu(VARIANT_BOOL menu) = 0;                                    // 45
    virtual HRESULT get_Base(BSTR * base) = 0;                                          // 46
    virtual HRESULT put_Base(BSTR base) = 0;                                            // 47
    virtual HRESULT get_Scale(BSTR * scale) = 0;                                        // 48
    virtual HRESULT put_Scale(BSTR scale) = 0;                                          // 49
    virtual HRESULT get_DeviceFont(VARIANT_BOOL * deviceFont) = 0;                      // 50
    virtual HRESULT put_DeviceFont(VARIANT_BOOL deviceFont) = 0;                        // 51
    virtual HRESULT get_EmbedMovie(VARIANT_BOOL * embed) = 0;                           // 52
    virtual HRESULT put_EmbedMovie(VARIANT_BOOL embed) = 0;                             // 53
    virtual HRESULT get_BGColor(BSTR * color) = 0;                                      // 54
    virtual HRESULT put_BGColor(BSTR color) = 0;                                        // 55
    virtual HRESULT get_Quality2(BSTR * quality) = 0;                                   // 56
    virtual HRESULT put_Quality2(BSTR quality) = 0;                                     // 57
    virtual HRESULT LoadMovie(int layer, BSTR url) = 0;                                 // 58
    // The methods with a leading T take a target string first, which names the timeline to act on.
    // GotoFrame at 34 is the form without one.
    virtual HRESULT TGotoFrame(BSTR target, LONG frameNum) = 0;                         // 59
    virtual HRESULT TGotoLabel(BSTR target, BSTR label) = 0;                            // 60
    virtual HRESULT TCurrentFrame(BSTR target, LONG * frameNum) = 0;                    // 61
    virtual HRESULT TCurrentLabel(BSTR target, BSTR * label) = 0;                       // 62
    virtual HRESULT TPlay(BSTR target) = 0;                                             // 63
    virtual HRESULT TStopPlay(BSTR target) = 0;                                         // 64
    virtual HRESULT SetVariable(BSTR name, BSTR value) = 0;                             // 65
    virtual HRESULT GetVariable(BSTR name, BSTR * value) = 0;                           // 66
    virtual HRESULT TSetProperty(BSTR target, int property, BSTR value) = 0;            // 67
    virtual HRESULT TGetProperty(BSTR target, int property, BSTR* value) = 0;           // 68
    // The frame is an int here but a LONG in TGotoFrame. Both are 32 bits on Windows, yet they are
    // distinct C++ types: an implementation that writes LONG here does not override this slot and
    // its class stays abstract.
    virtual HRESULT TCallFrame(BSTR target, int frameNum) = 0;                          // 69
    virtual HRESULT TCallLabel(BSTR target, BSTR label) = 0;                            // 70
    // Takes a double where TSetProperty at 67 takes text. The two have different names, so a
    // caller picks the form explicitly.
    virtual HRESULT TSetPropertyNum(BSTR target, int property, double value) = 0;       // 71
    virtual HRESULT TGetPropertyNum(BSTR target, int property, double* value) = 0;      // 72
    // Same parameters as TGetPropertyNum just above; both slots must stay, or the methods from 74
    // on would move down by one.
    virtual HRESULT TGetPropertyAsNumber(BSTR target, int property, double* value) = 0; // 73
    virtual HRESULT get_SWRemote(BSTR * remote) = 0;                                    // 74
    virtual HRESULT put_SWRemote(BSTR remote) = 0;                                      // 75
    virtual HRESULT get_FlashVars(BSTR * vars) = 0;                                     // 76
    virtual HRESULT put_FlashVars(BSTR vars) = 0;                                       // 77
    virtual HRESULT get_AllowScriptAccess(BSTR * access) = 0;                           // 78
    virtual HRESULT put_AllowScriptAccess(BSTR access) = 0;                             // 79
    virtual HRESULT get_MovieData(BSTR * data) = 0;                                     // 80
    virtual HRESULT put_MovieData(BSTR data) = 0;                                       // 81
    // The returned interface pointer carries a reference that the caller must release.
    virtual HRESULT get_InlineData(IUnknown * *data) = 0;                               // 82
    // A control that keeps this pointer after the call must add its own reference.
    virtual HRESULT put_InlineData(IUnknown * data) = 0;                                // 83
    virtual HRESULT get_SeamlessTabbing(VARIANT_BOOL * seamless) = 0;                   // 84
    virtual HRESULT put_SeamlessTabbing(VARIANT_BOOL seamless) = 0;                     // 85
    virtual HRESULT EnforceLocalSecurity() = 0;                                         // 86
    virtual HRESULT get_Profile(VARIANT_BOOL * profile) = 0;                            // 87
    virtual HRESULT put_Profile(VARIANT_BOOL profile) = 0;                              // 88
    virtual HRESULT get_ProfileAddress(BSTR * address) = 0;                             // 89
    virtual HRESULT put_ProfileAddress(BSTR address) = 0;                               // 90
    virtual HRESULT get_ProfilePort(LONG * port) = 0;                                   // 91
    virtual HRESULT put_ProfilePort(LONG port) = 0;                                     // 92
    // Call from host to movie; request and response are XML text, and the caller frees the
    // response. That this index equals the method count below is a coincidence.
    virtual HRESULT CallFunction(BSTR request, BSTR * response) = 0;                    // 93
    // The opposite direction: the host calls this inside its handler for the FlashCall event,
    // before returning, to hand the movie its result.
    virtual HRESULT SetReturnValue(BSTR returnValue) = 0;                               // 94
    virtual HRESULT DisableLocalSecurity() = 0;                                         // 95
    virtual HRESULT get_AllowNetworking(BSTR * networking) = 0;                         // 96
    virtual HRESULT put_AllowNetworking(BSTR networking) = 0;                           // 97
    virtual HRESULT get_AllowFullScreen(BSTR * fullScreen) = 0;                         // 98
    // The last slot: indices 7 to 99 make 99 - 7 + 1 = 93 methods, the count given below. Adding a
    // slot means changing that constant too.
    virtual HRESULT put_AllowFullScreen(BSTR fullScreen) = 0;                           // 99
};

// The number of methods after IDispatch's seven.
constexpr int MV_FLASHPLAYER_METHOD_COUNT = 93;
