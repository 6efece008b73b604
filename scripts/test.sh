#!/usr/bin/env bash
# Every test: the Linux build under AddressSanitizer and UndefinedBehaviorSanitizer,
# the Windows i686 DLL (export table), the Windows x86_64 DLL and host simulator
# under wine64, the bounded fuzz runs. Ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
jobs=${VX_JOBS:-2}

echo "== Windows i686 deployment DLL"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"

echo "== Windows x86_64 DLL and host simulator"
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j "$jobs" --target hostsim Vexorin htmDraw LogClient vx_dialog_demo vx_control_gallery minimal_host

echo "== libFuzzer targets (clang)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

echo "== Linux tests (sanitizers)"
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
ctest --preset test
