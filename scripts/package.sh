#!/usr/bin/env bash
# Builds the Debian package of the program (Release, with Debian's hardening flags) with CPack and checks it with
# lintian. The package lands in build/package/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh dpkg-dev file lintian
# The compiler and linker flags Debian builds its own packages with, all hardening on.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
rm -rf build/package
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTARROWBY_BUILD_TESTS=OFF -DTARROWBY_BUILD_BENCHMARKS=OFF
cmake --build build/package -j"$(nproc)"
(cd build/package && cpack -G DEB)

deb="$(ls build/package/tarrowby_*.deb)"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
# Errors fail the script; warnings are shown.
lintian --fail-on error --display-info "$deb"
echo "package: $deb"
