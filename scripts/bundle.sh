#!/usr/bin/env bash
# The release bundle: builds the Windows i686 deployment build and writes
# build/win32/vexorin-<version>-win32.zip (the DLLs, the deployment guide,
# example settings and panel templates, the collector configuration and a
# SHA-256 list; see cmake/MakeBundle.cmake). Prints the bundle's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh bundle
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target bundle
version=$(sed -n 's/^#define VX_VERSION_TEXT "\(.*\)"$/\1/p' build/win32/generated/vx_version.h)
echo "build/win32/vexorin-$version-win32.zip"
