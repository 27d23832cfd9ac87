#!/usr/bin/env bash
# Runs a command with a display: the caller's own when DISPLAY is set, otherwise a private Xvfb.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null 2>&1; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
