// mvdemo: the demo application. "mvdemo --screenshot FILE" shows the window, writes what it shows to FILE
// (PNG) and quits.
#include "demo_program.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    TDemoOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            options.ScreenshotFile = argv[++i];
        } else {
            std::fprintf(stderr, "usage: mvdemo [--screenshot FILE.png]\n");
            return 2;
        }
    }
    return RunDemo(options);
}
