#!/usr/bin/env bash
# hostsim --version names its own version and the one the plug-in beside it
# carries (read from the loaded library: its version resource on Windows,
# its version note on Linux), both the product's:
#   check-hostsim-version.sh VERSION HOSTSIM
# A Windows hostsim.exe runs under wine (VX_WINE_ARCH picks 32-bit wine).
set -euo pipefail
version=$1; hostsim=$2
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
[ -f "$hostsim" ] || { echo "missing $hostsim"; exit 1; }
case "$hostsim" in
  *.exe) "$scripts/wine32-check.sh" || exit $?
         out=$("$scripts/wine-run.sh" "$hostsim" --version | tr -d '\r'); library=Vexorin.dll ;;
  *)     out=$("$hostsim" --version); library=Vexorin.so ;;
esac
want=$(printf 'hostsim %s\nplug-in %s %s' "$version" "$library" "$version")
echo "$out"
[ "$out" = "$want" ] || { echo "expected:"; echo "$want"; exit 1; }
