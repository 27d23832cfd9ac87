// The fixture of the tests that run both drivers against the real engines: the Flash control registered
// in the test's own registry, the plug-in library beside this program, and the units started.
#pragma once

#include "mv_driver_activex.h"
#include "mv_driver_netscape.h"
#include "mv_flashplayer.h"
#include "support/scratch_folder.h"
#include "support/server_module.h"

#include "vcl/forms.h"
#include "win/registry.h"

#include <gtest/gtest.h>

template <class Base = testing::Test> class RealEnginesTest : public Base {
  public:
    static void SetUpTestSuite() {
        VclSetHeadless(true);
        VclInitialize();
    }

    void SetUp() override {
        MvSetRegistryFile((ScratchFolder() / "registry.txt").string());
        ASSERT_EQ(CallServerEntry(MV_CONTROL_MODULE, "DllRegisterServer"), S_OK) << MV_CONTROL_MODULE;
        MvStartUnits({&mv_driver_netscape, &mv_driver_activex, &mv_flashplayer});
        ProbeFlashActiveX(); // as the first player's driver choice does
    }

    void TearDown() override {
        MvStopUnits();
        MvSetRegistryFile("");
    }
};
