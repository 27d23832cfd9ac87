// Shared set-up of the demo's tests: the program's units started, the main form created from its
// resource, and pixels read from images and back buffers.
#pragma once

#include "demo_program.h"
#include "mvdemofrm.h"

#include "support/scratch_folder.h"
#include "support/server_module.h"
#include "vcl/jpeg.h"
#include "win/modules.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <cstring>

// Registers the Flash control module, as the demo command does, in a registry of the test's own; the
// player's first construction then finds it and plays through the ActiveX driver.
inline void RegisterFlashControl() {
    MvSetRegistryFile((ScratchFolder() / "registry.txt").string());
    ASSERT_EQ(CallServerEntry(MV_CONTROL_MODULE, "DllRegisterServer"), S_OK) << MV_CONTROL_MODULE;
}

class DemoFormTest : public testing::Test {
  protected:
    void SetUp() override {
        VclInitialize();
        StartDemoUnits();
        Application->CreateForm(frmMVDemo);
        form = frmMVDemo;
    }
    void TearDown() override {
        Application->DestroyComponents();
        frmMVDemo = nullptr;
        MvStopUnits();
    }

    // 0xRRGGBB of the form's back buffer.
    uint32_t Shown(int X, int Y) const {
        const MvDCPixels* back = form->BackBufferPixels();
        uint32_t v = 0;
        std::memcpy(&v,
                    back->bits + static_cast<size_t>(Y) * static_cast<size_t>(back->stride) +
                        static_cast<size_t>(X) * 4,
                    4);
        return v & 0xFFFFFF;
    }
    // 0xRRGGBB of the background picture, as decoded.
    uint32_t Picture(int X, int Y) const {
        auto* jpeg = dynamic_cast<TJPEGImage*>(form->Image1->GetPicture()->GetGraphic());
        return jpeg->GetBitmap()->ScanLine(Y)[X] & 0xFFFFFF;
    }

    TfrmMVDemo* form = nullptr;
};
