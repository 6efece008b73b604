#!/usr/bin/env bash
# Runs a command that starts Windows programs under wine64 with a virtual X
# screen of its own and a wine prefix of its own (VX_WINE_PREFIX, default
# build/wineprefix-x11-run): the plug-in's windows are then real windows.
# The prefix's wine server is stopped when the command ends, so the next run
# starts with the X screen it is given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${VX_WINE_PREFIX:-$(cd "$here/.." && pwd)/build/wineprefix-x11-run}
if [ -z "${VX_WINE_X11_INNER:-}" ]; then
  export VX_WINE_X11_INNER=1
  exec "$here/with-xvfb.sh" "$0" "$@"
fi
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
trap '"$wineserver" -k 2>/dev/null || true; "$wineserver" -w 2>/dev/null || true' EXIT
# Wine draws the frames itself: there is no window manager on this screen.
"$here/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
"$@"
