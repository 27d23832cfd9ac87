// The recording Flash control used by the driver's tests: an in-process COM server registered under the
// control's class ID in each test's own registry, which records every call the driver makes on it, with
// its parameters, and keeps the site faces it was given so a test can call the driver back as the
// control would. The real control cannot show the exact parameters the driver passes; this one can.
#pragma once

#include "mv/sdk/typelib.h"
#include "win/comptr.h"
#include "win/connpoint.h"
#include "win/ocidl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The state the module keeps for its controls: what the test set up and what the driver did.
struct TControlRecord {
    // Set up by the test before the driver creates the control.
    HRESULT CreateResult = S_OK; // a failure makes the class factory refuse
    DWORD MiscStatus = OLEMISC_SETCLIENTSITEFIRST;
    bool Windowless = true;       // DoVerb activates windowless (else plain in-place, no windowless object)
    HRESULT MessageResult = S_OK; // OnWindowMessage's answer
    HRESULT LoadMovieResult = S_OK;
    HRESULT FlashCallResult = S_OK;  // of the scripting and transport methods
    std::u16string ErrorDescription; // put on the thread's error object with a failed FlashCallResult
    LONG Version = 8 << 16;
    std::u16string VariableValue; // what GetVariable answers
    std::u16string CallResponse;  // what CallFunction answers
    VARIANT_BOOL Loop = VARIANT_FALSE;
    VARIANT_BOOL Playing = VARIANT_TRUE;
    LONG Frame = 3, Frames = 12;
    // Draw writes these into each pixel of the clip: OverBlack where the surface holds opaque black,
    // OverWhite where it holds opaque white, Paint anywhere else (0: leaves such pixels alone).
    uint32_t OverBlack = 0, OverWhite = 0, Paint = 0;
    // Called inside OnWindowMessage, LoadMovie and Draw, to act as the control would from there.
    std::function<void(UINT Msg)> OnMessage;
    std::function<void(const std::u16string& Url)> OnLoadMovie;
    std::function<void()> OnDraw;

    // What the driver did, one line per call, in order.
    std::vector<std::string> Calls;
    // What the control was given, while it holds it.
    MvComPtr<IOleClientSite> Site;
    MvComPtr<IOleInPlaceSiteWindowless> WindowlessSite;
    MvConnectionPointContainer* Points = nullptr; // of the live control
    int LiveControls = 0;

    // Back to a fresh state (the live-control count stays).
    void Reset() {
        int live = LiveControls;
        MvConnectionPointContainer* points = Points;
        *this = TControlRecord();
        LiveControls = live;
        Points = points;
    }
};

// Exported by the module.
using TControlRecordProc = TControlRecord* (*)();
