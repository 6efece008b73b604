#!/usr/bin/env bash
# Fails unless the DLL exports exactly PT_Initialize, PT_ProcessMessage and
# PT_Finalize, undecorated.
set -euo pipefail
dll="$1"
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
[ -f "$dll" ] || { echo "missing $dll"; exit 1; }
names=$($objdump -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/{t=1;next} t&&/^[ \t]*\[/{print $NF;next} t&&NF==0{t=0}' | sort | tr '\n' ' ')
want="PT_Finalize PT_Initialize PT_ProcessMessage "
echo "exports: $names"
[ "$names" = "$want" ] || { echo "expected exactly: $want"; exit 1; }
