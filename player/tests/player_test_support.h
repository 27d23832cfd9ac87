// Shared set-up of the player control's tests: the component library running headless, and form data
// compiled from its text form.
#pragma once

#include "recording_driver.h"

#include "vcl/formtext.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"

#include <gtest/gtest.h>

#include <string>

inline void StartHeadlessVcl() {
    VclSetHeadless(true);
    VclInitialize();
}

// Reads the text form of a component into Root (a new instance of the stored class when nullptr).
inline TComponent* ReadFormText(const std::string& Text, TComponent* Root) {
    TMemoryStream text, bin;
    text.WriteBuffer(Text.data(), static_cast<int32_t>(Text.size()));
    text.SetPosition(0);
    ObjectTextToBinary(text, bin);
    bin.SetPosition(0);
    return bin.ReadComponent(Root);
}

inline std::string FormTextOf(TComponent* Instance) {
    TMemoryStream bin, text;
    bin.WriteComponent(Instance);
    bin.SetPosition(0);
    ObjectBinaryToText(bin, text);
    return std::string(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.GetSize()));
}

inline TRecordingDriver* RecordingDriverOf(TmvFlashPlayer& P) {
    return dynamic_cast<TRecordingDriver*>(P.GetDriver());
}
