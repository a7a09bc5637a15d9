#!/usr/bin/env bash
# Set up, build optimised and make the Debian package (build/release/chillyrolls_<version>_<arch>.deb).
# Its library dependencies come from the binary through dpkg-shlibdeps.
# Install it with: sudo apt-get install ./build/release/chillyrolls_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cmake --preset release -S "$root" >/dev/null
cmake --build --preset release -j "$(nproc)"
cd "$root/build/release"
rm -f chillyrolls_*.deb
cpack -G DEB >/dev/null
deb="$(ls chillyrolls_*.deb)"
echo "package: build/release/$deb ($(du -h "$deb" | cut -f1))"
echo "depends: $(dpkg-deb -f "$deb" Depends)"
