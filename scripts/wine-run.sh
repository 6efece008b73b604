#!/usr/bin/env bash
# Runs a Windows program under wine in the build's own prefix, quietly.
#   VX_WINE_ARCH=win32  32-bit wine (/usr/lib/wine/wine, Debian package
#                       wine32:i386) in a 32-bit prefix, for the i686 builds
#                       (the deployment target); default build/wineprefix-win32
#   otherwise           wine64 in a 64-bit prefix, for the x86_64 builds;
#                       default build/wineprefix
# WINEPREFIX, when set, names the prefix; a prefix is made for one of the two.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ "${VX_WINE_ARCH:-win64}" = win32 ]; then
  export WINEARCH=win32 WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix-win32}
  wine=/usr/lib/wine/wine
  "$root/scripts/wine32-check.sh" >&2 || exit $?
  if [ -f "$WINEPREFIX/system.reg" ] && grep -q '^#arch=win64' "$WINEPREFIX/system.reg"; then
    echo "$WINEPREFIX is a 64-bit wine prefix; 32-bit programs run in a prefix of their own" >&2; exit 1
  fi
else
  export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix}
  wine=$(command -v wine64 || true)
  [ -n "$wine" ] || wine=/usr/lib/wine/wine64
fi
# Making a prefix can stall on a loaded machine: each attempt is bounded and
# the prefix's wine server is stopped before the next one.
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
for attempt in 1 2 3; do
  [ -f "$WINEPREFIX/system.reg" ] && break
  mkdir -p "$WINEPREFIX"
  timeout 180 "$wine" wineboot --init >/dev/null 2>&1 || true
  "$wineserver" -w 2>/dev/null || true
  [ -f "$WINEPREFIX/system.reg" ] || { "$wineserver" -k 2>/dev/null || true; }
done
exec "$wine" "$@"
