#!/usr/bin/env bash
# The message dialog as a real Windows window: under wine on a virtual X
# screen (32-bit wine for the i686 build with VX_WINE_ARCH=win32, wine64
# otherwise), the Windows build shows the confirmation twice; the operator
# answers the first with Enter (a real X key event), the second is left alone
# until its 10-second countdown answers Cancel. A screenshot of the first is
# saved.   wine-dialog-test.sh DEMO_EXE SCREENSHOT_PNG
set -euo pipefail
demo="$1"; shot="$2"
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$demo" ] || { echo "missing $demo"; exit 1; }
"$here/wine32-check.sh" || exit $?
# An X screen and a wine prefix of its own.
if [ -z "${VX_WINE_X11_INNER:-}" ]; then
  arch_suffix=""
  [ "${VX_WINE_ARCH:-win64}" = win32 ] && arch_suffix=-win32
  VX_WINE_PREFIX=${VX_WINE_X_PREFIX:-$(cd "$here/.." && pwd)/build/wineprefix-x11$arch_suffix} exec "$here/wine-x11.sh" "$0" "$@"
fi
mkdir -p "$(dirname "$shot")"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$here/wine-run.sh" "$demo" >"$out" 2>/dev/null &
pid=$!
# The dialog's window, by its caption (bounded wait).
win=$(timeout 120 bash -c 'until w=$(xdotool search --name "ВНИМАНИЕ" 2>/dev/null | head -1) && [ -n "$w" ]; do read -rt 0.2 <> <(:) || true; done; echo "$w"') || true
[ -n "$win" ] || { echo "the dialog did not appear"; kill $pid; exit 1; }
# Photograph the screen once the window has painted (the screen is black
# around it until then).
timeout 30 bash -c "until import -window root '$shot' 2>/dev/null &&
  [ \"\$(convert '$shot' -format '%[fx:mean>0.01]' info:)\" = 1 ]; do read -rt 0.3 <> <(:) || true; done" || true
# One more, so that the picture has every control painted.
read -rt 0.5 <> <(:) || true
import -window root "$shot"
# The operator presses Enter in the dialog (the window that shows it now).
for w in $(xdotool search --onlyvisible --name "ВНИМАНИЕ" 2>/dev/null); do win=$w; done
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key Return
timeout 120 bash -c "until grep -q '^second' '$out'; do read -rt 0.2 <> <(:) || true; done" || true
wait $pid || true
tr -d '\r' <"$out"
grep -qx 'first 1' <(tr -d '\r' <"$out") || { echo "the key press did not answer OK"; exit 1; }
grep -qx 'second 2' <(tr -d '\r' <"$out") || { echo "the countdown did not answer Cancel"; exit 1; }
echo "screenshot: $shot"
