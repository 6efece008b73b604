#!/usr/bin/env bash
# The release bundle as operations get it, unpacked into a fresh folder:
#   check-bundle.sh contents ZIP VERSION
#     the files it must hold (HOST_GUIDE.md when the source has one), every
#     file in SHA256SUMS and matching it, the DLLs' version resources and the
#     plug-in's export table
#   check-bundle.sh road ZIP VERSION HOSTSIM_EXE EXPECTED
#     the i686 hostsim.exe put beside the DLLs, as a host is deployed, plays
#     its default scenario under 32-bit wine on a virtual X screen: the
#     transcript must be EXPECTED byte for byte; and hostsim.exe --version
#     names the plug-in's version
set -euo pipefail
mode=$1; zip=$2; version=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
scripts=$root/scripts
[ -f "$zip" ] || { echo "missing $zip (scripts/bundle.sh makes it)"; exit 1; }
if [ "$mode" = road ]; then
  VX_WINE_ARCH=win32 "$scripts/wine32-check.sh" || exit $?
fi
work=$root/build/bundle-check/$mode
rm -rf "$work"; mkdir -p "$work"
(cd "$work" && cmake -E tar xf "$zip")
dir=$work/vexorin-$version-win32
[ -d "$dir" ] || { echo "the bundle does not hold the folder vexorin-$version-win32"; ls "$work"; exit 1; }

case "$mode" in
contents)
  failed=0
  want=(Vexorin.dll htmDraw.dll LogClient.dll SHA256SUMS docs/DEPLOYMENT.md
        examples/Host.ini examples/clean-logs.cmd examples/panel/Vexorin.nfo examples/panel/plain/Vexorin.nfo
        collector/vexorin-rsyslog.conf)
  [ -f "$root/docs/HOST_GUIDE.md" ] && want+=(docs/HOST_GUIDE.md)
  for f in "${want[@]}"; do
    [ -f "$dir/$f" ] || { echo "missing in the bundle: $f"; failed=1; }
  done
  [ -f "$dir/Vexorin.nfo" ] && { echo "an override file beside the plug-in would replace its templates"; failed=1; }
  # Every file but the list itself is listed, and each matches.
  listed=$(awk '{print $2}' "$dir/SHA256SUMS" | sort)
  present=$(cd "$dir" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | sort)
  [ "$listed" = "$present" ] || { echo "SHA256SUMS lists:"; echo "$listed"; echo "the bundle holds:"; echo "$present"; failed=1; }
  (cd "$dir" && sha256sum --quiet -c SHA256SUMS) || failed=1
  cmp -s "$dir/collector/vexorin-rsyslog.conf" "$root/deploy/collector/vexorin-rsyslog.conf" ||
    { echo "the collector configuration differs from the tested one"; failed=1; }
  STRINGS=i686-w64-mingw32-strings "$here/check-version-resource.sh" "$version" \
    "$dir/Vexorin.dll" "$dir/htmDraw.dll" "$dir/LogClient.dll" || failed=1
  "$scripts/check-exports.sh" "$dir/Vexorin.dll" || failed=1
  # All three are 32-bit Windows DLLs.
  for f in Vexorin.dll htmDraw.dll LogClient.dll; do
    i686-w64-mingw32-objdump -f "$dir/$f" | grep -q 'file format pei-i386' || { echo "$f is not an i686 DLL"; failed=1; }
  done
  [ $failed -eq 0 ] && echo "the bundle holds what it must"
  exit $failed
  ;;
road)
  hostsim=$4; expected=$5
  [ -f "$hostsim" ] || { echo "missing $hostsim"; exit 1; }
  cp "$hostsim" "$dir/"
  export VX_WINE_ARCH=win32 VX_WINE_PREFIX=$root/build/wineprefix-bundle-win32
  rc=0
  VX_WINE_X11_INNER= "$scripts/wine-x11.sh" bash -c '"$1/wine-run.sh" "$2/hostsim.exe" >"$2/../road.out" 2>"$2/../road.err"' \
    _ "$scripts" "$dir" || rc=$?
  [ $rc -eq 0 ] || { echo "hostsim.exe ended with $rc:"; cat "$work/road.err"; exit 1; }
  if ! cmp -s "$work/road.out" "$expected"; then
    echo "the road from the bundle differs from $expected:"; diff "$expected" "$work/road.out" || true; exit 1
  fi
  echo "the road from the bundle: the expected transcript"
  WINEPREFIX=$VX_WINE_PREFIX "$here/check-hostsim-version.sh" "$version" "$dir/hostsim.exe"
  ;;
*) echo "usage: $0 contents|road ZIP VERSION [HOSTSIM_EXE EXPECTED]"; exit 2 ;;
esac
