#!/usr/bin/env bash
# Fails, naming each file and line, when a tracked C or C++ file differs from .clang-format.
# Usage: scripts/check-format.sh [files...]   (default: every tracked *.cpp, *.h and *.c file)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
  printf '%s\0' "$@" | xargs -0 clang-format --dry-run -Werror
else
  git ls-files -z -- '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run -Werror
fi
echo "check-format: every file matches .clang-format"
