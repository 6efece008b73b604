#!/usr/bin/env bash
# Whether 32-bit Windows programs can run here, for the tests of the i686
# builds. Does nothing unless VX_WINE_ARCH=win32. Exit 0: they can;
# 77 (CTest's skip code for these tests): this machine's kernel runs no
# 32-bit programs at all (IA-32 emulation off, boot parameter
# ia32_emulation=on turns it on), so wine32 cannot start; 1: 32-bit wine is
# not installed (scripts/deps.sh test installs it).
set -uo pipefail
[ "${VX_WINE_ARCH:-win64}" = win32 ] || exit 0
wine=/usr/lib/wine/wine
if [ ! -x "$wine" ]; then
  echo "32-bit wine is missing: Debian package wine32:i386 (scripts/deps.sh test installs it)"; exit 1
fi
"$wine" --version >/dev/null 2>&1 && exit 0
if ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  echo "SKIPPED: this machine's kernel runs no 32-bit programs (IA-32 emulation is off;"
  echo "boot parameter ia32_emulation=on), so the i686 build cannot run under wine here"
  exit 77
fi
echo "32-bit wine does not start: $("$wine" --version 2>&1 | head -1)"; exit 1
