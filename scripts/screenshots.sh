#!/usr/bin/env bash
# Pictures of the plug-in's windows as the plug-in itself draws them: builds
# the Windows x86_64 hostsim and DLLs, and plays real scenarios under wine64
# on a virtual X screen of the scenario's size with `hostsim --pictures`, so
# every picture is the real window or dialog at a step of the scenario (the
# account panel from its real template included). Each book goes into
# build/screenshots/SCENARIO-WIDTHxHEIGHT/ (its PNGs and index.html, the
# transcript with the pictures in place).
#
#   scripts/screenshots.sh [NAME...]     every book, or only those whose
#                                        scenario is named
#
# Environment:
#   VX_SHOTS_BUILD   a configured Windows x86_64 build folder to use instead
#                    of the win64 preset's (it is built, not configured)
#   VX_SHOTS_DIR     where the books go (default build/screenshots)
#   VX_WINE_X_PREFIX the wine prefix (default build/wineprefix-shots)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=${VX_SHOTS_DIR:-$root/build/screenshots}

# The books: a built-in scenario, the screen, and what it shows.
books=(
  "road           1024x768  the operator's road: the ticket authorised, the calls, the talk, the archive confirmation"
  "road           800x600   the same road on the small screen"
  "duplicates     1024x768  the duplicate dialog, twice"
  "place-by-name  1024x768  the drop-down list of sale places"
  "ticket-money   1024x768  the add-cash dialog and closing the ticket"
)

wanted() {  # wanted NAME ARGS... : whether NAME is asked for (all when none is)
  local name=$1; shift
  [ $# -eq 0 ] && return 0
  local w; for w in "$@"; do [ "$w" = "$name" ] && return 0; done
  return 1
}

"$here/deps.sh" shots
if [ -n "${VX_SHOTS_BUILD:-}" ]; then
  build=$VX_SHOTS_BUILD
  cmake --build "$build" --target hostsim Vexorin htmDraw LogClient
else
  build=$root/build/win64
  (cd "$root" && cmake --preset win64 >/dev/null && cmake --build --preset win64 --target hostsim Vexorin htmDraw LogClient)
fi
mkdir -p "$out"
failed=0
for b in "${books[@]}"; do
  read -r scenario size what <<<"$b"
  wanted "$scenario" "$@" || continue
  dir=$out/$scenario-$size
  rm -rf "$dir"
  if VX_SCREEN=$size VX_WINE_PREFIX=${VX_WINE_X_PREFIX:-$root/build/wineprefix-shots} \
      "$here/wine-x11.sh" "$here/wine-run.sh" "$build/hostsim.exe" --scenario "$scenario" --screen "$size" \
      --pictures "$dir" >"$dir.txt" 2>&1 && ls "$dir"/*.png >/dev/null 2>&1; then
    # hostsim writes its PNGs uncompressed; the books are kept compressed.
    mogrify -strip -define png:compression-level=9 "$dir"/*.png
    echo "$scenario ($size): $(ls "$dir"/*.png | wc -l) pictures, $dir/index.html — $what"
  else
    echo "$scenario ($size): no picture book (see $dir.txt)"; failed=1
  fi
done
echo "picture books in $out"
exit $failed
