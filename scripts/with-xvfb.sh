#!/usr/bin/env bash
# Runs a command with a virtual X screen of its own (Xvfb), started here and
# stopped when the command ends. The screen size comes from VX_SCREEN
# (default 1024x768); DISPLAY is set for the command.
#   with-xvfb.sh COMMAND [ARGS...]
set -euo pipefail
size=${VX_SCREEN:-1024x768}
# A free display number: the first without a lock file.
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true' EXIT
export DISPLAY=":$n"
# Wait until the server answers (bounded).
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
  read -rt 0.1 <> <(:) || true
done
"$@"
