#!/usr/bin/env bash
# A bounded libFuzzer run:  run-fuzzer.sh BINARY NAME
set -euo pipefail
name="$2"
root=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$1" ] || { echo "missing $1"; exit 1; }
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work="$root/build/fuzz-work/$name"
mkdir -p "$work/corpus"
seeds=()
[ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
cd "$work"
"$bin" -max_total_time="${VX_FUZZ_SECONDS:-60}" -rss_limit_mb=4096 -timeout=10 -print_final_stats=1 \
  "$work/corpus" "${seeds[@]}" 2>&1 | tail -n 25
exit "${PIPESTATUS[0]}"
