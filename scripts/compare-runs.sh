#!/usr/bin/env bash
# Plays the same host simulator run on Linux and under wine64 and fails when
# the transcripts differ.  compare-runs.sh LINUX_HOSTSIM WINDOWS_HOSTSIM [args...]
set -euo pipefail
linux="$1"; windows="$2"; shift 2
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$linux" ] || { echo "missing $linux"; exit 1; }
[ -f "$windows" ] || { echo "missing $windows"; exit 1; }
a=$("$linux" "$@")
b=$("$here/wine-run.sh" "$windows" "$@" | tr -d '\r')
if [ "$a" != "$b" ]; then
  echo "Linux and Windows transcripts differ:"; diff <(echo "$a") <(echo "$b") || true; exit 1
fi
echo "$a"
