// Shared set-up of the player control's tests: the component library running headless, and form data
// compiled from its text form.
#pragma once

#include "recording_driver.h"

#include "support/form_text.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"

#include <gtest/gtest.h>

#include <string>

inline void StartHeadlessVcl() {
    VclSetHeadless(true);
    VclInitialize();
}

inline TRecordingDriver* RecordingDriverOf(TmvFlashPlayer& P) {
    return dynamic_cast<TRecordingDriver*>(P.GetDriver());
}
