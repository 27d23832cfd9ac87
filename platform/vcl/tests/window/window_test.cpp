// A form shown in a real window: what the display shows equals what the form painted.
#include "test_forms.h"

#include <gtest/gtest.h>

#include "x11_readback.h"

namespace {

TEST(WindowTest, DisplayShowsTheFormsBackBuffer) {
    VclInitialize();
    if (!VclDisplayAvailable()) {
        VclFinalize();
        GTEST_SKIP() << "no display could be opened (DISPLAY unset, MV_HEADLESS=1, or SDL video failed); "
                        "run under xvfb-run or scripts/with-display.sh";
    }
    TfrmPaint* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    ASSERT_TRUE(form->HasDisplayWindow());

    std::vector<uint32_t> shown;
    std::string why;
    ASSERT_TRUE(ReadBackWindow(
        form->DisplayWindowId(), 200, 120, [] { Application->ProcessMessages(); },
        [form] {
            form->InvalidateFormRect(form->GetClientRect());
            form->Update();
        },
        shown, why))
        << why;
    int mismatches = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            uint32_t want = PixelRGB(form, x, y), got = shown[static_cast<size_t>(y * 200 + x)];
            if (got != want && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": display " << std::hex << got << ", form "
                              << want;
        }
    EXPECT_EQ(mismatches, 0);
    // And the form painted what its data describes.
    EXPECT_EQ(PixelRGB(form, 15, 15), 0x00FF00u);
    EXPECT_EQ(PixelRGB(form, 120, 50), 0xFF0000u);

    // Headless, the same form paints the same pixels.
    std::vector<uint32_t> shownPixels;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            shownPixels.push_back(PixelRGB(form, x, y));
    VclFinalize();
    VclSetHeadless(true);
    VclInitialize();
    TfrmPaint* headless = nullptr;
    Application->CreateForm(headless);
    headless->Show();
    headless->Update();
    EXPECT_FALSE(headless->HasDisplayWindow());
    size_t i = 0, differ = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            differ += shownPixels[i++] != PixelRGB(headless, x, y);
    EXPECT_EQ(differ, 0u);
    VclFinalize();
    VclSetHeadless(false);
}

} // namespace

// The display libraries keep process-lifetime caches (D-Bus connection, font cache).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}
