#!/usr/bin/env bash
# Runs a command that starts Windows programs under wine (wine64, or 32-bit
# wine with VX_WINE_ARCH=win32, see wine-run.sh) with a virtual X screen of
# its own (VX_SCREEN, see with-xvfb.sh) and a wine prefix of its own
# (VX_WINE_PREFIX, default build/wineprefix-x11-run, -win32 added for
# 32-bit wine): the plug-in's
# windows are then real windows. Wine draws the window frames itself (there
# is no window manager on that screen). The prefix's wine server is stopped
# before and after, so every run starts with the X screen it is given.
# The command sees VX_WINE_X11_INNER=1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
arch_suffix=""
[ "${VX_WINE_ARCH:-win64}" = win32 ] && arch_suffix=-win32
export WINEPREFIX=${VX_WINE_PREFIX:-$(cd "$here/.." && pwd)/build/wineprefix-x11-run$arch_suffix}
if [ -z "${VX_WINE_X11_INNER:-}" ]; then
  export VX_WINE_X11_INNER=1
  exec "$here/with-xvfb.sh" "$0" "$@"
fi
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
trap '"$wineserver" -k 2>/dev/null || true; "$wineserver" -w 2>/dev/null || true' EXIT
timeout 180 "$here/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
# Wine's own fonts (fonts-wine: Wingdings for the windows' glyphs, Marlett
# for the frames' buttons, Tahoma ...) where the prefix looks for fonts.
# Wine has neither an MS Sans Serif with bold Cyrillic letters nor Courier
# New: DejaVu Sans Condensed (about as wide; Tahoma loses the bold weight)
# and DejaVu Sans Mono (fixed pitch, so that the list columns still line up)
# stand in.
fonts=$WINEPREFIX/drive_c/windows/Fonts
if [ ! -f "$fonts/wingding.ttf" ]; then
  mkdir -p "$fonts"
  cp -n /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
  subst='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
  "$here/wine-run.sh" reg add "$subst" /v "MS Sans Serif" /d "DejaVu Sans Condensed" /f >/dev/null 2>&1 || true
  "$here/wine-run.sh" reg add "$subst" /v "Courier New" /d "DejaVu Sans Mono" /f >/dev/null 2>&1 || true
fi
"$@"
