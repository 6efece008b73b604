#!/usr/bin/env bash
# Builds the window benchmark (bench/win32) of a Windows preset and runs it
# under wine on a virtual X screen; not part of the tests.
#   scripts/window-bench.sh [win32|win64] [ROUNDS]
# win32 (the default, the deployment build) runs under 32-bit wine; win64
# under wine64, for a machine whose kernel runs no 32-bit programs. ROUNDS is
# the number of rounds per figure (default 10).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-win32}
shift || true
case "$preset" in
  win32) wine=/usr/lib/wine/wine; [ -x "$wine" ] || wine=$(command -v wine) ;;
  win64) wine=$(command -v wine64 || echo /usr/lib/wine/wine64) ;;
  *) echo "usage: $0 [win32|win64] [ROUNDS]" >&2; exit 2 ;;
esac
"$root/scripts/deps.sh" window-bench
cd "$root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j2 --target vx_window_bench
export VX_WINE_PREFIX="$root/build/$preset/wineprefix-bench"
export WINEDEBUG=-all
"$root/scripts/wine-x11.sh" "$wine" "$root/build/$preset/vx_window_bench.exe" "$@"
