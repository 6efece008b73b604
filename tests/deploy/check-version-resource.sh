#!/usr/bin/env bash
# Fails unless each Windows file carries a version resource with the
# product's version: VS_VERSION_INFO with FileVersion and ProductVersion
# VERSION, ProductName "Vexorin", a FileDescription and OriginalFilename
# its own file name (the resource's strings are UTF-16).
#   check-version-resource.sh VERSION FILE...
set -euo pipefail
version=$1; shift
strings_tool=${STRINGS:-strings}
failed=0
for f in "$@"; do
  [ -f "$f" ] || { echo "missing $f"; failed=1; continue; }
  # The version strings: each key is followed by its value.
  table=$("$strings_tool" -a -n 2 -e l "$f" | tr -d '\r')
  value() { awk -v k="$1" 'found { print; exit } $0 == k { found = 1 }' <<<"$table"; }
  name=$(basename "$f")
  problems=()
  grep -qx VS_VERSION_INFO <<<"$table" || problems+=("no VS_VERSION_INFO")
  [ "$(value FileVersion)" = "$version" ] || problems+=("FileVersion '$(value FileVersion)'")
  [ "$(value ProductVersion)" = "$version" ] || problems+=("ProductVersion '$(value ProductVersion)'")
  [ "$(value ProductName)" = Vexorin ] || problems+=("ProductName '$(value ProductName)'")
  [ "$(value OriginalFilename)" = "$name" ] || problems+=("OriginalFilename '$(value OriginalFilename)'")
  [ -n "$(value FileDescription)" ] || problems+=("no FileDescription")
  if [ ${#problems[@]} -eq 0 ]; then
    echo "$name: $version, $(value FileDescription)"
  else
    echo "$name: ${problems[*]} (want $version)"; failed=1
  fi
done
exit $failed
