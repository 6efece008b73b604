#!/usr/bin/env bash
# Installs the Debian packages a build needs when they are missing.
#   scripts/deps.sh main    what the main job needs
#   scripts/deps.sh test    what the whole test command needs
#   scripts/deps.sh shots   what scripts/screenshots.sh needs
#   scripts/deps.sh bundle  what scripts/bundle.sh needs
#   scripts/deps.sh window-bench  what scripts/window-bench.sh needs
# Packages named NAME:i386 (32-bit wine) need dpkg's i386 architecture,
# which is added once when it is missing.
set -euo pipefail

main_pkgs=(cmake ninja-build g++ ccache nlohmann-json3-dev)
wine_pkgs=(mingw-w64 wine64 wine32:i386 fonts-wine xvfb x11-utils xdotool imagemagick)
test_pkgs=("${main_pkgs[@]}" "${wine_pkgs[@]}" clang libclang-rt-14-dev libgtest-dev libgmock-dev
           libbenchmark-dev rsyslog rsyslog-relp binutils)
shots_pkgs=("${main_pkgs[@]}" "${wine_pkgs[@]}")
bundle_pkgs=("${main_pkgs[@]}" mingw-w64)
window_bench_pkgs=("${main_pkgs[@]}" "${wine_pkgs[@]}")

case "${1:-test}" in
  main) want=("${main_pkgs[@]}") ;;
  test) want=("${test_pkgs[@]}") ;;
  shots) want=("${shots_pkgs[@]}") ;;
  bundle) want=("${bundle_pkgs[@]}") ;;
  window-bench) want=("${window_bench_pkgs[@]}") ;;
  *) echo "usage: $0 main|test|shots|bundle|window-bench" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
for p in "${missing[@]}"; do
  if [[ "$p" == *:i386 ]] && ! { dpkg --print-architecture; dpkg --print-foreign-architectures; } | grep -qx i386; then
    $sudo dpkg --add-architecture i386
    break
  fi
done
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
