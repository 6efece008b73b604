#!/usr/bin/env bash
# The main job: builds the plug-in and the simulated host, and plays an order.
# Extra arguments go to hostsim.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh main
cmake --preset release >/dev/null
cmake --build --preset release --target hostsim Vexorin LogClient htmDraw
exec build/release/hostsim "$@"
