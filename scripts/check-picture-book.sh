#!/usr/bin/env bash
# Makes the picture book of a scenario with the Windows build under wine (on
# a virtual X screen of its own) and checks it: every picture the transcript
# names is a PNG in the book, the index shows every picture of the book, and
# the window was pictured at least once.
#   check-picture-book.sh HOSTSIM_EXE SCENARIO DIR
set -euo pipefail
exe="$1"; scenario="$2"; dir="$3"
here=$(cd "$(dirname "$0")" && pwd)
[ -f "$exe" ] || { echo "missing $exe"; exit 1; }
rm -rf "$dir"
"$here/wine-x11.sh" "$here/wine-run.sh" "$exe" --scenario "$scenario" --pictures "$dir" | tr -d '\r' > "$dir.txt"
named=$(grep -o 'picture: [0-9]*-[a-z]*\.png' "$dir.txt" | sed 's/picture: //' | sort)
files=$(cd "$dir" && ls *.png 2>/dev/null | sort)
[ -n "$files" ] || { echo "no pictures in $dir"; exit 1; }
[ "$named" = "$files" ] || { echo "the transcript names other pictures than $dir holds"; diff <(echo "$named") <(echo "$files"); exit 1; }
for f in $files; do
  head -c 8 "$dir/$f" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || { echo "$f is not a PNG"; exit 1; }
  grep -q "<img src=\"$f\"" "$dir/index.html" || { echo "the index does not show $f"; exit 1; }
done
echo "$files" | grep -q -- '-window\.png' || { echo "no picture of the window"; exit 1; }
echo "$(echo "$files" | wc -l) pictures in $dir, all in its index"
