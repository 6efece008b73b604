#!/usr/bin/env bash
# Pictures of the plug-in's windows as real Windows windows: builds the
# Windows x86_64 programs it needs, starts a virtual X screen of its own for
# each screen size (installing what is missing through deps.sh), plays each
# shot under wine64 and saves build/screenshots/NAME-WIDTHxHEIGHT.png (the
# whole screen, so that the window's place shows too).
#
#   scripts/screenshots.sh [NAME...]     every shot, or only those named
#
# Environment:
#   VX_SHOTS_BUILD   a configured Windows x86_64 build folder to use instead
#                    of the win64 preset's (it is built, not configured)
#   VX_SHOTS_SIZES   screen sizes (default "1024x768 800x600")
#   VX_SHOTS_DIR     where the pictures go (default build/screenshots)
#   VX_WINE_X_PREFIX the wine prefix (default build/wineprefix-shots)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=${VX_SHOTS_DIR:-$root/build/screenshots}

# The shots: a name, the program (a target of the Windows build), and its
# arguments. To add a window, add a line; the program prints
# "ready L T R B" once its window is painted and closes on Esc (see
# tests/wine/control_gallery.cpp).
shots=(
  "ticket           vx_control_gallery ticket"
  "ticket-history   vx_control_gallery ticket-history"
  "gallery          vx_control_gallery gallery 0"
  "gallery-add      vx_control_gallery gallery 1"
  "gallery-history  vx_control_gallery gallery 2"
  "gallery-menu     vx_control_gallery menu"
  "confirmation     vx_control_gallery message"
  "duplicate        vx_control_gallery duplicate"
  "list             vx_control_gallery list"
  "checklist        vx_control_gallery checklist"
  "addcash          vx_control_gallery addcash"
)

wanted() {  # wanted NAME ARGS... : whether NAME is asked for (all when none is)
  local name=$1; shift
  [ $# -eq 0 ] && return 0
  local w; for w in "$@"; do [ "$w" = "$name" ] && return 0; done
  return 1
}

pause() { read -rt "$1" <> <(:) || true; }  # a bounded wait without sleep(1)

if [ "${1:-}" != "--on-screen" ]; then
  "$here/deps.sh" shots
  targets=(htmDraw)
  for s in "${shots[@]}"; do read -r _ prog _ <<<"$s"; targets+=("$prog"); done
  mapfile -t targets < <(printf '%s\n' "${targets[@]}" | sort -u)
  if [ -n "${VX_SHOTS_BUILD:-}" ]; then
    build=$VX_SHOTS_BUILD
    cmake --build "$build" --target "${targets[@]}"
  else
    build=$root/build/win64
    (cd "$root" && cmake --preset win64 >/dev/null && cmake --build --preset win64 --target "${targets[@]}")
  fi
  mkdir -p "$out"
  for size in ${VX_SHOTS_SIZES:-1024x768 800x600}; do
    VX_SCREEN=$size VX_SHOTS_BUILD=$build VX_WINE_PREFIX=${VX_WINE_X_PREFIX:-$root/build/wineprefix-shots} \
      "$here/wine-x11.sh" "$0" --on-screen "$size" "$@"
  done
  echo "pictures in $out"
  exit 0
fi

# --- on the virtual screen, in the shots' own wine prefix (wine-x11.sh) ---------------
size=$2; shift 2
build=$VX_SHOTS_BUILD
log=$(mktemp)
trap 'rm -f "$log" "$log".*' EXIT
# Wine's own fonts (fonts-wine: Wingdings, Tahoma ...) where the prefix looks
# for fonts. Wine has neither an MS Sans Serif with bold Cyrillic letters
# nor Courier New: DejaVu Sans Condensed (about as wide) and DejaVu Sans
# Mono (fixed pitch, so that the list columns still line up) stand in.
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
cp -n /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
subst='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
"$here/wine-run.sh" reg add "$subst" /v "MS Sans Serif" /d "DejaVu Sans Condensed" /f >/dev/null 2>&1 || true
"$here/wine-run.sh" reg add "$subst" /v "Courier New" /d "DejaVu Sans Mono" /f >/dev/null 2>&1 || true
# A desktop colour, so that the windows' black shadows show.
convert -size 8x8 xc:'#3A6EA5' "$log.png" && timeout 20 display -window root "$log.png" </dev/null >/dev/null 2>&1 || true

# The screen's pixels, to see when painting has settled.
pixels() { import -window root rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }

failed=0
for s in "${shots[@]}"; do
  read -r name prog args <<<"$s"
  wanted "$name" "$@" || continue
  shot="$out/$name-$size.png"
  # shellcheck disable=SC2086 # the arguments are words
  "$here/wine-run.sh" "$build/$prog.exe" $args >"$log" 2>/dev/null &
  pid=$!
  ready=""
  for _ in $(seq 1 600); do  # 120 s at most (a new prefix is made first)
    ready=$(tr -d '\r' <"$log" | grep -m1 -E '^(ready|not shown)' || true)
    [ -n "$ready" ] && break
    kill -0 $pid 2>/dev/null || break
    pause 0.2
  done
  if [[ "$ready" != ready* ]]; then
    echo "$name ($size): the window did not appear"; failed=1
    kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true
    continue
  fi
  # Photograph once two looks at the screen agree (bounded).
  last=""
  for _ in $(seq 1 25); do
    now=$(pixels)
    [ -n "$now" ] && [ "$now" = "$last" ] && break
    last=$now
    pause 0.2
  done
  import -window root "$shot"
  echo "$name ($size): $shot  window ${ready#ready }"
  # Esc closes the window (twice for the open menu); a program that does not
  # end is stopped.
  for _ in 1 2 3; do
    kill -0 $pid 2>/dev/null || break
    xdotool key Escape 2>/dev/null || true
    for _ in $(seq 1 25); do kill -0 $pid 2>/dev/null || break; pause 0.2; done
  done
  if kill -0 $pid 2>/dev/null; then kill $pid 2>/dev/null || true; fi
  wait $pid 2>/dev/null || true
done
exit $failed
