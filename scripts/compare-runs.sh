#!/usr/bin/env bash
# Plays the same host simulator run on Linux and under wine (wine-run.sh:
# 32-bit wine with VX_WINE_ARCH=win32) and fails unless both print the same
# transcript, byte for byte, end with the same exit code and report the same
# on their error output.
#   compare-runs.sh LINUX_HOSTSIM WINDOWS_HOSTSIM [args...]
set -euo pipefail
linux="$1"; windows="$2"; shift 2
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$linux" ] || { echo "missing $linux"; exit 1; }
[ -f "$windows" ] || { echo "missing $windows"; exit 1; }
"$here/wine32-check.sh" || exit $?
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
rc_linux=0; "$linux" "$@" >"$out/linux.out" 2>"$out/linux.err" || rc_linux=$?
rc_windows=0; "$here/wine-run.sh" "$windows" "$@" >"$out/windows.out" 2>"$out/windows.err" || rc_windows=$?
failed=0
if ! cmp -s "$out/linux.out" "$out/windows.out"; then
  echo "Linux and Windows transcripts differ:"; diff "$out/linux.out" "$out/windows.out" || true; failed=1
fi
if [ "$rc_linux" != "$rc_windows" ]; then
  echo "exit codes differ: Linux $rc_linux, Windows $rc_windows"; failed=1
fi
if ! diff <(cat "$out/linux.err") <(tr -d '\r' <"$out/windows.err") >/dev/null; then
  echo "error output differs:"; diff "$out/linux.err" <(tr -d '\r' <"$out/windows.err") || true; failed=1
fi
cat "$out/linux.out"
[ -s "$out/linux.err" ] && { echo "(error output)"; cat "$out/linux.err"; }
[ "$failed" = 0 ] || exit 1
echo "(same transcript, exit code $rc_linux)"
