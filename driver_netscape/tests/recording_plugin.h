// The recording plug-in: a plug-in library for the driver's tests that writes down every call it gets
// from the browser side, answers as the test asks, and hands the test the browser table it was given.
// The test reaches the record through the library's export "MvTestPluginRecord".
#pragma once

#include "mv/sdk/npapi_funcs.h"
#include "win/gdi.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TPluginRecord {
    std::vector<std::string> Calls;
    NPNetscapeFuncs* Browser = nullptr; // as NP_Initialize received it
    NPP Instance = nullptr;             // of the last NPP_New
    NPWindow Window{};                  // of the last NPP_SetWindow
    std::vector<uint8_t> Received;      // every byte written to any stream, in order

    // Answers.
    bool GivePrivateData = true; // NPP_New sets pdata
    bool GiveScriptable = true;  // NPP_GetValue answers a scriptable object
    NPError NewStreamResult = NPERR_NO_ERROR;
    std::function<void(HDC)> OnPaint; // WM_PAINT, with the drawable of the last window record
    std::function<bool(NPP, const std::string&, const NPVariant*, uint32_t, NPVariant*)> OnInvoke;
    std::function<void(NPP, const std::string&)> OnNewStream; // with the stream's url
    std::function<void(const std::string&)> OnCall;           // after each call is written down

    void Reset() { *this = TPluginRecord{}; }
};

using TPluginRecordProc = TPluginRecord* (*)();
