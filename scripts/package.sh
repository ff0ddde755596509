#!/usr/bin/env bash
# Builds the Debian package of the program (Release, with Debian's hardening flags) with CPack, checks that the demo
# game folder is in it and that its checker finds nothing there, and checks it with lintian. The package lands in
# build/package/.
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
# Qt's Russian texts come from Debian's translations package, which nothing links against.
dpkg-deb -f "$deb" Depends | grep -qw qt6-translations-l10n ||
    { echo "package: it does not depend on qt6-translations-l10n (Qt's own texts would be English)" >&2; exit 1; }
# The demo game folder ships under /usr/share/tarrowby/demo, and the packaged checker finds nothing in it.
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for file in data/vehicles.ide data/handling.cfg; do
    cmp "demo/$file" "$unpacked/usr/share/tarrowby/demo/$file" ||
        { echo "package: /usr/share/tarrowby/demo/$file is missing or not the repository's" >&2; exit 1; }
done
report="$("$unpacked/usr/bin/tarrowby-check" "$unpacked/usr/share/tarrowby/demo")" ||
    { echo "package: tarrowby-check found errors in the packaged demo folder:" >&2; echo "$report" >&2; exit 1; }
if [ "$(printf '%s\n' "$report" | wc -l)" -ne 1 ]; then
    echo "package: tarrowby-check found something in the packaged demo folder:" >&2
    echo "$report" >&2
    exit 1
fi
echo "packaged demo folder: $report"
# Errors fail the script; warnings are shown.
lintian --fail-on error --display-info "$deb"
echo "package: $deb"
