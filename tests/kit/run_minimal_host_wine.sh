#!/usr/bin/env bash
# Runs the minimal host, a Windows program, against the plug-in's DLL under
# wine on a virtual X screen of its own (the plug-in's window is a real
# window), in a wine prefix of its own, and checks what it printed.
#   run_minimal_host_wine.sh LOADER PREFIX HOST_EXE PLUGIN_DLL
# LOADER is the wine loader of the programs' width (/usr/lib/wine/wine for
# i686, wine64 for x86_64). A machine whose kernel runs no 32-bit programs
# skips the i686 run with exit code 77.
set -euo pipefail
loader="$1"; exe="$3"; dll="$4"
mkdir -p "$2"; prefix=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
for f in "$exe" "$dll"; do [ -f "$f" ] || { echo "missing $f"; exit 1; }; done
# 32-bit wine skips only where the kernel runs no 32-bit programs; a wine
# that is missing or does not start fails (scripts/wine32-check.sh).
case "$loader" in
  */wine|wine) VX_WINE_ARCH=win32 "$scripts/wine32-check.sh" || exit $? ;;
  *) "$loader" --version >/dev/null 2>&1 || { echo "$loader does not start"; exit 1; } ;;
esac
if [ -z "${VX_KIT_INNER:-}" ]; then
  export VX_KIT_INNER=1
  exec "$scripts/with-xvfb.sh" "$0" "$@"
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "$loader" in */wine|wine) export WINEARCH=win32 ;; esac
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
trap '"$wineserver" -k 2>/dev/null || true' EXIT
# A prefix is made once; making it can stall on a loaded machine.
for attempt in 1 2 3; do
  [ -f "$WINEPREFIX/system.reg" ] && break
  mkdir -p "$WINEPREFIX"
  timeout 180 "$loader" wineboot --init >/dev/null 2>&1 || true
  "$wineserver" -w 2>/dev/null || true
done
# The host loads Vexorin.dll from its own folder, as a workstation does.
work=$(mktemp -d)
trap 'rm -rf "$work"; "$wineserver" -k 2>/dev/null || true' EXIT
cp "$exe" "$work/minimal_host.exe"
cp "$dll" "$work/Vexorin.dll"
cd "$work"
status=0
timeout 300 "$loader" minimal_host.exe >out.txt 2>err.txt || status=$?
tr -d '\r' <out.txt
[ "$status" -eq 0 ] || { echo "exit code $status"; cat err.txt; exit 1; }
grep -q '^minimal host: every step answered as expected$' <(tr -d '\r' <out.txt)
