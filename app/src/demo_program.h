// The demo program: its units' start-up order, and the run of the application with its main form.
#pragma once

#include "mv_units.h"

#include <string>
#include <vector>

// The units in start-up order; shut-down (MvStopUnits) runs in reverse.
const std::vector<const TmvUnit*>& DemoUnits();
void StartDemoUnits();

struct TDemoOptions {
    // When set: show the window, write what it shows to this PNG file, and quit.
    std::string ScreenshotFile;
};

// Starts the units, runs the application until the main form closes (or until the screenshot is
// written), and shuts everything down again. Returns the process exit code.
int RunDemo(const TDemoOptions& Options);
