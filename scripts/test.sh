#!/usr/bin/env bash
# Every test: the Linux build under AddressSanitizer and UndefinedBehaviorSanitizer;
# the Windows i686 deployment build (hostsim.exe and the DLLs under 32-bit
# wine, export tables, version resources, the release bundle unpacked and
# played); the Windows x86_64 build under wine64; the bounded fuzz runs.
# Ends with CTest's summary and the time the whole command took.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
scripts/deps.sh test
jobs=${VX_JOBS:-2}

echo "== Windows i686 deployment build and its release bundle"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
cmake --build --preset win32 -j "$jobs" --target bundle

echo "== Windows x86_64 build"
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j "$jobs" --target hostsim Vexorin htmDraw LogClient vx_dialog_demo vx_control_gallery minimal_host

echo "== libFuzzer targets (clang)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

echo "== Linux tests (sanitizers)"
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
rc=0
ctest --preset test || rc=$?
# The i686 runs skip themselves where the kernel runs no 32-bit programs;
# say so at the end, where it is seen.
VX_WINE_ARCH=win32 scripts/wine32-check.sh >/dev/null || {
  echo "NOTE: the i686 build was not run under wine here:"
  VX_WINE_ARCH=win32 scripts/wine32-check.sh | sed 's/^/  /' || true
}
echo "test command: $(( (SECONDS - start) / 60 )) min $(( (SECONDS - start) % 60 )) s"
exit $rc
