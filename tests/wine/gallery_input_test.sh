#!/usr/bin/env bash
# The operator's real input reaches the model through the Win32 backend:
# under wine (32-bit wine for the i686 build with VX_WINE_ARCH=win32, wine64
# otherwise) on a virtual X screen of its own, the control gallery is
# clicked and typed at with X events (xdotool), and after each step the
# model's state (printed by the gallery on F5) must show what a Windows
# operator would see:
#   a click at the end of a field puts the model's caret there, and a typed
#   letter lands there upper-cased;   Alt+3 focuses the field of "&3.Талон №";
#   a click on an entry's check box toggles it in the model;   a click on a
#   tab selects it and turns the page;   a key consumed by a short-cut
#   types nothing.
#   gallery_input_test.sh GALLERY_EXE
set -euo pipefail
exe="$1"
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
[ -f "$exe" ] || { echo "missing $exe"; exit 1; }
"$scripts/wine32-check.sh" || exit $?
# An X screen and a wine prefix of its own (the other wine tests may run at
# the same time).
if [ -z "${VX_WINE_X11_INNER:-}" ]; then
  arch_suffix=""
  [ "${VX_WINE_ARCH:-win64}" = win32 ] && arch_suffix=-win32
  VX_WINE_PREFIX=${VX_WINE_X_PREFIX:-$(cd "$here/../.." && pwd)/build/wineprefix-gallery$arch_suffix} \
    exec "$scripts/wine-x11.sh" "$0" "$@"
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT

pause() { read -rt "$1" <> <(:) || true; }
lines() { tr -d '\r' <"$out"; }
# Waits (bounded) until the program printed a line matching $1.
await() {
  for _ in $(seq 1 600); do
    lines | grep -q -E "$1" && return 0
    kill -0 $pid 2>/dev/null || break
    pause 0.2
  done
  echo "no line like '$1' came"; lines; return 1
}
# The middle of a control or tab, from the gallery's "at NAME L T R B".
middle() { lines | awk -v n="$1" '$1=="at" && $2==n {print int(($3+$5)/2), int(($4+$6)/2); exit}'; }
place() { lines | awk -v n="$1" '$1=="at" && $2==n {print $3, $4, $5, $6; exit}'; }
# Asks the gallery for the model's state and answers the new line.
state() {
  local before; before=$(lines | grep -c '^state' || true)
  xdotool key F5
  for _ in $(seq 1 100); do
    [ "$(lines | grep -c '^state' || true)" -gt "$before" ] && break
    pause 0.1
  done
  lines | grep '^state' | tail -1
}
failures=0
expect() {  # expect WHAT STATE PATTERN...
  local what=$1 st=$2; shift 2
  local p; for p in "$@"; do
    if [[ " $st " != *" $p "* ]]; then echo "FAIL $what: want $p in: $st"; failures=$((failures + 1)); fi
  done
  echo "ok   $what: $st"
}
click() { xdotool mousemove --sync "$1" "$2" click 1; }

"$scripts/wine-run.sh" "$exe" gallery 0 >"$out" 2>/dev/null &
pid=$!
await '^ready' || exit 1
await '^at tab2 ' || exit 1
win=$(xdotool search --name "Галерея" 2>/dev/null | head -1 || true)
[ -n "$win" ] && xdotool windowfocus --sync "$win" 2>/dev/null || true

read -r l t r b <<<"$(place edDestPlace)"
click $((r - 4)) $(((t + b) / 2))
xdotool type --delay 50 x
expect "click at the end of the field, then type" "$(state)" "focus=edDestPlace" "place=МОСКВАX" "sel=7,0"

xdotool type --delay 50 q
expect "a key consumed by a short-cut types nothing" "$(state)" "menu=shortcutQ" "place=МОСКВАX"

xdotool key Tab
expect "Tab moves on" "$(state)" "focus=edDestCode" "place=МОСКВАX"

xdotool key alt+3
expect "Alt+3 focuses the field of its label" "$(state)" "focus=edTicketID"

read -r l t r b <<<"$(place lbxServices)"
# The check box of entry 1: 2 pixels of border, 18-pixel entries, the box 2
# pixels in from the left.
click $((l + 2 + 2 + 6)) $((t + 2 + 18 + 9))
expect "a click on a check box toggles it" "$(state)" "focus=lbxServices" "checks=1110"

read -r x y <<<"$(middle tab2)"
click "$x" "$y"
expect "a click on a tab turns the page" "$(state)" "tab=2" "page=2"

xdotool key Escape
for _ in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; pause 0.2; done
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
lines | grep -q '^result 2' || { echo "FAIL Esc did not close the gallery"; failures=$((failures + 1)); }
[ $failures -eq 0 ] || { lines; exit 1; }
echo "all input reached the model"
