#!/usr/bin/env bash
# Sets up, builds and starts the demo application in a window. With no display, the demo runs under a
# private Xvfb, writes a screenshot of its window, and this script prints the screenshot's path.
# Usage: scripts/demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMV_TESTS=OFF -DMV_BENCH=OFF >/dev/null
cmake --build "$build" --target mvdemo mvflash npswf32 mvregsvr -j "$(nproc)"
demo="$PWD/$build/bin/mvdemo"

# The Flash control is a COM server: registered, the demo's default driver finds it through the registry.
# The plug-in library (npswf32.dll) sits beside the program, where the Netscape driver looks for it.
"$PWD/$build/bin/mvregsvr" -s "$PWD/$build/bin/mvflash.ocx"

if [ -n "${DISPLAY:-}" ] && [ "${MV_HEADLESS:-0}" != "1" ]; then
  exec "$demo"
fi

screenshot="$PWD/$build/mvdemo-screenshot.png"
rm -f "$screenshot"
xvfb-run -a -s "-screen 0 1280x1024x24" "$demo" --screenshot "$screenshot" >/dev/null
echo "No display: the demo ran under Xvfb; its window is in $screenshot"
