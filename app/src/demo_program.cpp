#include "demo_program.h"

#include "demo_screenshot.h"
#include "mv_driver_activex.h"
#include "mv_driver_netscape.h"
#include "mv_flashplayer.h"
#include "mv_layer.h"
#include "mvdemofrm.h"

#include "win/msgloop.h"
#include "win/user.h"

#include <cstdio>

const std::vector<const TmvUnit*>& DemoUnits() {
    static const std::vector<const TmvUnit*> units = {&mv_driver_netscape, &mv_driver_activex,
                                                      &mv_flashplayer, &mv_layer, &mvdemofrm};
    return units;
}

void StartDemoUnits() {
    for (const TmvUnit* unit : DemoUnits())
        MvStartUnits({unit});
}

namespace {

// How long the movie plays before the screenshot, so the picture shows it under way.
constexpr uint64_t ScreenshotDelayMs = 1200;

// Runs the message loop for Ms milliseconds of the process clock: timers fire, the movie plays.
void RunFor(uint64_t Ms) {
    bool due = false;
    MvCallLater(Ms, [&due] {
        due = true;
        // Wakes the loop, which may be waiting for a message.
        PostMessageW(nullptr, WM_NULL, 0, 0);
    });
    while (!due && Application->HandleMessage()) {
    }
}

// Shown, played for a while, painted and read back from the display, then the main form closes.
int TakeScreenshot(const std::string& File) {
    RunFor(ScreenshotDelayMs);
    std::string why;
    if (!WriteFormScreenshot(frmMVDemo, File, why)) {
        std::fprintf(stderr, "mvdemo: no screenshot: %s\n", why.c_str());
        return 1;
    }
    std::printf("%s\n", File.c_str());
    return 0;
}

} // namespace

int RunDemo(const TDemoOptions& Options) {
    VclInitialize();
    int exitCode = 0;
    try {
        StartDemoUnits();
        Application->Initialize();
        Application->SetTitle("Mirvane Demo");
        Application->CreateForm(frmMVDemo);
        if (Options.ScreenshotFile.empty()) {
            Application->Run();
        } else {
            frmMVDemo->Show();
            exitCode = TakeScreenshot(Options.ScreenshotFile);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mvdemo: %s\n", e.what());
        exitCode = 1;
    }
    // The forms go first, while every unit still runs; then the units stop in reverse order.
    Application->DestroyComponents();
    frmMVDemo = nullptr;
    MvStopUnits();
    VclFinalize();
    return exitCode;
}
