#!/usr/bin/env bash
# Runs a Windows program under wine64 in the build's own prefix, quietly.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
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
