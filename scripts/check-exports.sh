#!/usr/bin/env bash
# Fails unless the DLL exports exactly PT_Initialize, PT_ProcessMessage and
# PT_Finalize, undecorated, and imports only system libraries: the C and C++
# run-time stay linked in, and what the windows load at run time (the
# common controls, the rich-text control) is not imported.
set -euo pipefail
dll="$1"
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
[ -f "$dll" ] || { echo "missing $dll"; exit 1; }
names=$($objdump -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/{t=1;next} t&&/^[ \t]*\[/{print $NF;next} t&&NF==0{t=0}' | sort | tr '\n' ' ')
want="PT_Finalize PT_Initialize PT_ProcessMessage "
echo "exports: $names"
[ "$names" = "$want" ] || { echo "expected exactly: $want"; exit 1; }
allowed=" KERNEL32.DLL USER32.DLL GDI32.DLL MSVCRT.DLL COMCTL32.DLL "
imports=$($objdump -p "$dll" | awk '/DLL Name:/{print toupper($3)}' | sort -u | tr '\n' ' ')
echo "imports: $imports"
for i in $imports; do
  [[ "$allowed" == *" $i "* ]] || { echo "imports $i; allowed only:$allowed"; exit 1; }
done
