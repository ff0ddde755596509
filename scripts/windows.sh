#!/usr/bin/env bash
# The Windows build, made and tested here: builds Qt for Windows once from Debian's own qt6-base source package
# (cached outside the repository), cross-builds the editor and every test with MinGW-w64, runs every suite under
# Wine and packs the portable folder, with the demo game folder, into tarrowby-windows-x64.zip.
#
# Usage: scripts/windows.sh [qt|build|test|zip|e2e|installer|screenshots OUT|all]
#   all (the default): test, then e2e (which makes the zip), then installer. Each step builds what it needs first.
#   e2e: drives the unzipped tarrowby.exe under Wine and the Linux build with the same keys on copies of the demo
#        game folder, and compares the files they save byte for byte.
#   installer: builds tarrowby-<version>-setup.exe with NSIS from the portable folder, and checks it in a fresh
#        Wine prefix: silent install, the installed files, the Start-menu entry, the installed programs' entry, the
#        icon and version resource of tarrowby.exe, the program started from the Start menu, silent uninstall.
#   screenshots OUT: the dialog and every page of the Windows build, rendered under Wine with the windows platform.
#   test: every suite under Wine, then the caption and picture tests again at Windows' display scaling of 150 % and
#        200 %.
# Environment: TARROWBY_QT_WINDOWS   where Qt for Windows is built and kept
#              (default ${XDG_CACHE_HOME:-$HOME/.cache}/tarrowby/qt6-mingw64)
set -Eeuo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
step="${1:-all}"

# The cache paths, WINEPREFIX and WINEDEBUG, find_wine and win_path.
. scripts/windows/common.sh

# A failure stops the run and says which step failed and on what; the step's own output above it says why.
fail() {
    echo "scripts/windows.sh $step: ${FUNCNAME[1]:-main} failed: $*" >&2
    exit 1
}
on_error() {
    local status=$? where="${FUNCNAME[*]:1}"
    [ "$BASH_SUBSHELL" -eq 0 ] || return 0
    [ "$where" = main ] || where="${where% main}"
    echo "scripts/windows.sh $step: ${where// / in } failed: \`$BASH_COMMAND\` exited $status" >&2
}
trap on_error ERR

cache="$tarrowby_cache"
qt_prefix="$TARROWBY_QT_WINDOWS"
qt_work="$cache/qt6-mingw64-work"
build="$root/build/windows"
dist="$root/build/windows-dist"
zip_name="tarrowby-windows-x64.zip"
triplet=x86_64-w64-mingw32

# wine64 runs the 64-bit programs and wine puts them on PATH (wine64 alone keeps them in /usr/lib/wine); xauth
# lets xvfb-run start its server; dpkg-dev unpacks the source package. xdotool, imagemagick and Qt's X11 platform
# plugin drive and photograph the windows.
scripts/deps.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 fonts-wine xvfb xauth dpkg-dev zip \
    unzip perl xdotool imagemagick qt6-qpa-plugins

wine_cmd() {
    find_wine
}

# The deb-src twin of every apt source that serves this release, written to a private list so that the
# machine's own apt configuration is left as it is.
make_source_list() {
    local codename list
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    list="$1"
    apt_source_lines deb-src "$codename" >"$list"
    [ -s "$list" ] || fail "no apt source for release $codename to fetch qt6-base's source from"
}

build_qt() {
    if [ -f "$qt_prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        echo "Qt for Windows: $qt_prefix (cached)"
        return
    fi
    local version started
    started=$(date +%s)
    version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
    echo "Building Qt $version for Windows into $qt_prefix (about 40 minutes on two cores)"
    rm -rf "$qt_work"
    mkdir -p "$qt_work/lists/partial" "$qt_work/src"
    make_source_list "$qt_work/sources.list"
    local apt_opts=(-o "Dir::Etc::SourceList=$qt_work/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
        -o "Dir::State::Lists=$qt_work/lists" -o "APT::Sandbox::User=root")
    apt-get "${apt_opts[@]}" update -qq
    (cd "$qt_work/src" && apt-get "${apt_opts[@]}" source -qq "qt6-base=$version")
    local src
    src="$(find "$qt_work/src" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -n1)"
    [ -n "$src" ] || fail "qt6-base's source did not unpack into $qt_work/src"

    # Only what the editor and its tests use: Core, Gui, Widgets, Test and the Windows platform and styles.
    # Debian's source lacks the Wintab header (tablet events), and without OpenGL the platform plugin
    # needs dynamic GL off.
    cmake -S "$src" -B "$qt_work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
        -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF \
        -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON \
        -DFEATURE_accessibility=ON -DFEATURE_sql_sqlite=OFF
    nice cmake --build "$qt_work/build" -j"$(nproc)"
    cmake --install "$qt_work/build"
    mkdir -p "$qt_prefix/share/tarrowby"
    echo "qt6-base $version, Debian source package, built $(date -u +%F)" >"$qt_prefix/share/tarrowby/qt-source.txt"
    rm -rf "$qt_work"
    echo "Qt for Windows built in $(($(date +%s) - started)) s"
}

build_product() {
    build_qt
    cmake --preset windows
    cmake --build --preset windows -j"$(nproc)"
}

wine_ready() {
    # A fresh Wine prefix on first use; wineboot would otherwise run inside the first suite. Its chatter is kept
    # out of the way and shown only when it fails.
    local wine log
    wine="$(wine_cmd)"
    mkdir -p "$WINEPREFIX"
    log="$(mktemp)"
    if ! xvfb-run -a "$wine" wineboot -u >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        fail "making the Wine prefix $WINEPREFIX: \`xvfb-run -a $wine wineboot -u\` failed (its output is above)"
    fi
    rm -f "$log"
    [ -d "$WINEPREFIX/drive_c/windows" ] || fail "wineboot made no Wine prefix in $WINEPREFIX"
    # Wine's own versions of the Windows core fonts ("MS Sans Serif", Tahoma), where Windows keeps them: without
    # them the prefix knows only the Linux fonts, and the windows would not look as they do on Windows.
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
}

# Windows' own display scaling, as a user sets it to 150 % and 200 %: the Wine prefix's screen DPI, with which the
# windows platform draws the pages; the caption and picture tests must pass there too. The prefix goes back to
# 100 % whatever the tests say.
# Usage: set_dpi WINE DPI; display_scaling WINE
set_dpi() {
    local wineserver
    wineserver="$(dirname "$1")/wineserver"
    [ -x "$wineserver" ] || wineserver=wineserver
    "$1" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f >/dev/null 2>&1
    # The setting is read when the prefix's server starts.
    "$wineserver" -w
}
display_scaling() {
    local wine="$1" dpi scale status=0
    for dpi in 144 192; do
        scale="$(awk -v d="$dpi" 'BEGIN { print d / 96 }')"
        echo "Windows display scaling at ${dpi} dpi (scale $scale): tst_fields"
        set_dpi "$wine" "$dpi"
        TARROWBY_EXPECTED_SCALE="$scale" xvfb-run -a cmake/wine-run.sh "$build/tests/ui/tst_fields.exe" || status=1
        set_dpi "$wine" 96
        [ "$status" -eq 0 ] || fail "tst_fields failed at Windows' display scaling of ${dpi} dpi (its output is above)"
    done
}

run_tests() {
    build_product
    wine_ready
    xvfb-run -a ctest --preset windows
    display_scaling "$(wine_cmd)"
}

screenshots() {
    local out="$1"
    build_product
    wine_ready
    mkdir -p "$out"
    out="$(cd "$out" && pwd)"
    QT_QPA_PLATFORM=windows xvfb-run -a -s "-screen 0 1280x1024x24" \
        cmake/wine-run.sh "$build/tests/ui/tarrowby_screenshots.exe" "$(win_path "$out")"
    echo "Screenshots of the Windows build: $out"
}

# The demo folder a package ships is the repository's, and the package's own tarrowby-check.exe, run under Wine
# as a user runs it, finds nothing in it.
# Usage: demo_is_clean WINE CHECK_EXE DEMO_FOLDER WHAT
demo_is_clean() {
    local wine="$1" check="$2" demo="$3" what="$4" file report
    for file in data/vehicles.ide data/handling.cfg; do
        cmp "demo/$file" "$demo/$file" || fail "$what: demo/$file is missing or not the repository's"
    done
    report="$(env -u WINEPATH xvfb-run -a "$wine" "$check" "$(win_path "$demo")" | tr -d '\r')" ||
        fail "$what: tarrowby-check.exe found errors in the demo folder: $report"
    [ "$(printf '%s\n' "$report" | wc -l)" -eq 1 ] || fail "$what: tarrowby-check.exe found something in demo: $report"
    echo "$what: demo folder in place, tarrowby-check.exe finds nothing in it ($report)"
}

# The unzipped tarrowby.exe, given the demo folder as a folder dragged onto it is given, shows its dialog with the
# folder in the box and Qt's own texts in Russian from the translation in the zip; without the translation it
# starts all the same, Qt's texts in English. The check plugin of the tests prints what the program shows and ends
# it.
# Usage: zip_starts_in_russian WINE UNZIPPED_FOLDER
zip_starts_in_russian() {
    local wine="$1" unzipped="$2" expected cancel shown
    for cancel in Отмена Cancel; do
        [ "$cancel" = Отмена ] || mv "$unzipped/translations" "$unzipped/translations.away"
        expected="$(printf 'shown: Директория San Andreas\nbox: %s\nCancel: %s' "$(win_path "$unzipped/demo")" "$cancel")"
        # Wine hands a Windows program no QT_ variable of the caller's; WINEQT_ ones it hands on as QT_.
        shown="$(env -u WINEPATH WINEQT_PLUGIN_PATH="$(win_path "$build/tests/app/plugins")" \
            WINEQT_QPA_GENERIC_PLUGINS=tarrowbystartcheck timeout 120 xvfb-run -a "$wine" "$unzipped/tarrowby.exe" \
            "$(win_path "$unzipped/demo")" | tr -d '\r')" || fail "the unzipped tarrowby.exe did not start: $shown"
        [ "$cancel" = Отмена ] || mv "$unzipped/translations.away" "$unzipped/translations"
        [ "$shown" = "$expected" ] || fail "the unzipped tarrowby.exe showed:
$shown
and not:
$expected"
    done
    echo "the zip: tarrowby.exe takes the folder into its dialog and shows Qt's texts in Russian (in English without the translation)"
}

end_to_end() {
    make_zip
    cmake --preset dev >/dev/null
    cmake --build --preset dev -j"$(nproc)" --target tarrowby
    wine_ready
    local wine work linux windows shots
    wine="$(wine_cmd)"
    work="$(mktemp -d)"
    linux="$work/linux-game"
    windows="$work/windows-game"
    shots="$root/build/windows-e2e"
    rm -rf "$shots"
    cp -r demo "$linux"
    cp -r demo "$windows"
    (cd "$work" && unzip -q "$root/build/$zip_name")
    demo_is_clean "$wine" "$work/tarrowby/tarrowby-check.exe" "$work/tarrowby/demo" "the zip"
    zip_starts_in_russian "$wine" "$work/tarrowby"
    echo "Driving the Linux build"
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
        scripts/windows/drive.sh "$linux" "$shots/linux" -- "$root/build/dev/src/app/tarrowby"
    echo "Driving the unzipped tarrowby.exe under Wine"
    # Only what the zip holds: no Qt or MinGW folder on the program's search path.
    env -u WINEPATH xvfb-run -a -s "-screen 0 1280x1024x24" \
        scripts/windows/drive.sh "$(win_path "$windows")" "$shots/windows" -- \
        "$wine" "$work/tarrowby/tarrowby.exe"
    local failed=0 file
    for file in data/vehicles.ide data/handling.cfg; do
        if cmp -s "demo/$file" "$linux/$file"; then
            echo "FAIL: the Linux build left $file as it was" >&2
            failed=1
        fi
        if cmp "$linux/$file" "$windows/$file"; then
            echo "same bytes: $file ($(stat -c %s "$windows/$file") bytes)"
        else
            failed=1
        fi
    done
    grep -q "e2emodel" "$windows/data/vehicles.ide" || { echo "FAIL: the model name was not saved" >&2; failed=1; }
    grep -q "4321.5" "$windows/data/handling.cfg" || { echo "FAIL: the mass was not saved" >&2; failed=1; }
    echo "Screenshots of both runs: $shots"
    rm -rf "$work"
    [ "$failed" -eq 0 ] || fail "the two builds did not save the same edits (see above)"
    echo "end-to-end: the Windows build saved both files byte for byte as the Linux build"
}

make_zip() {
    build_product
    local runtime gcc_dir
    rm -rf "$dist" "$root/build/$zip_name"
    mkdir -p "$dist/tarrowby/platforms" "$dist/tarrowby/styles" "$dist/tarrowby/licenses" "$dist/tarrowby/translations"
    cp "$build/src/app/tarrowby.exe" "$build/src/check/tarrowby-check.exe" "$dist/tarrowby/"
    # Qt's own texts in Russian, found beside the program (the build put the file beside it too).
    [ -f "$build/src/app/translations/qtbase_ru.qm" ] ||
        fail "no translations/qtbase_ru.qm beside the built tarrowby.exe (Debian: apt-get install qt6-translations-l10n)"
    cp "$build/src/app/translations/qtbase_ru.qm" "$dist/tarrowby/translations/"
    for dll in Qt6Core Qt6Gui Qt6Widgets; do cp "$qt_prefix/bin/$dll.dll" "$dist/tarrowby/"; done
    cp "$qt_prefix/plugins/platforms/qwindows.dll" "$dist/tarrowby/platforms/"
    cp "$qt_prefix/plugins/styles/"*.dll "$dist/tarrowby/styles/"
    gcc_dir="$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")"
    for runtime in libgcc_s_seh-1.dll libstdc++-6.dll; do cp "$gcc_dir/$runtime" "$dist/tarrowby/"; done
    cp "/usr/$triplet/lib/libwinpthread-1.dll" "$dist/tarrowby/"
    local homepage
    homepage="$(sed -n 's/^CMAKE_PROJECT_HOMEPAGE_URL:STATIC=//p' "$build/CMakeCache.txt")"
    [ -n "$homepage" ] || fail "no CMAKE_PROJECT_HOMEPAGE_URL in $build/CMakeCache.txt"
    sed -e "s|@HOMEPAGE@|$homepage|" -e 's/$/\r/' scripts/windows/bundle-readme.txt >"$dist/tarrowby/README.txt"
    sed 's/$/\r/' LICENSE >"$dist/tarrowby/LICENSE.txt"
    # Notepad shows a text file with CR LF line breaks as it was written.
    sed 's/$/\r/' CHANGELOG.md >"$dist/tarrowby/CHANGELOG.txt"
    # The made-up game folder to practise on, beside the program: the dialog's folder browser finds it there.
    mkdir -p "$dist/tarrowby/demo/data"
    cp demo/data/vehicles.ide demo/data/handling.cfg "$dist/tarrowby/demo/data/"
    cp "$qt_prefix/share/tarrowby/qt-source.txt" "$dist/tarrowby/licenses/qt-source.txt"
    cp /usr/share/common-licenses/LGPL-3 "$dist/tarrowby/licenses/Qt-LGPL-3.txt"
    cp /usr/share/common-licenses/GPL-3 "$dist/tarrowby/licenses/Qt-GPL-3.txt"
    # winpthreads' terms are in the MinGW-w64 runtime's copyright file; libgcc's and libstdc++'s in GCC's.
    cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$dist/tarrowby/licenses/MinGW-w64-runtime.txt"
    cp /usr/share/doc/gcc-mingw-w64-base/copyright "$dist/tarrowby/licenses/GCC-runtime.txt"
    # Symbols serve no one on a user's machine and make up most of the runtime's size.
    find "$dist/tarrowby" \( -name '*.dll' -o -name '*.exe' \) -exec $triplet-strip --strip-unneeded {} +
    (cd "$dist" && zip -qr9 "$root/build/$zip_name" tarrowby)
    echo "Portable folder: $dist/tarrowby"
    echo "Zip: build/$zip_name ($(stat -c %s "$root/build/$zip_name") bytes)"
}

# The installer, made with NSIS from the portable folder; the script's version and icon come from the build.
make_installer() {
    make_zip
    scripts/deps.sh nsis
    rm -f "$root"/build/tarrowby-*-setup.exe
    scripts/windows/installer.sh "$dist/tarrowby" "$build/dist/windows/installer.nsi" "$root/build"
    installer="$(echo "$root"/build/tarrowby-*-setup.exe)"
    [ -f "$installer" ] || fail "making the installer: makensis made no tarrowby-*-setup.exe in build/"
    echo "Installer: build/$(basename "$installer") ($(stat -c %s "$installer") bytes)"
}

installer_check() {
    make_installer
    scripts/deps.sh icoutils
    local version game
    version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
    game="$root/build/windows-installer/game"
    rm -rf "$root/build/windows-installer"
    mkdir -p "$game"
    cp -r demo/. "$game"
    # A machine of its own, made anew, so that what the uninstaller leaves shows.
    (
        export WINEPREFIX="$root/build/wine-installer"
        rm -rf "$WINEPREFIX"
        wine_ready
        env -u WINEPATH xvfb-run -a -s "-screen 0 1280x1024x24" scripts/windows/installer-check.sh "$installer" \
            "$dist/tarrowby" "$build/src/app/tarrowby.ico" "$version" "$game" "$root/build/windows-installer" -- \
            "$(wine_cmd)"
    )
    echo "Screenshots of the installed program: build/windows-installer"
}

case "$step" in
qt) build_qt ;;
build) build_product ;;
test) run_tests ;;
zip) make_zip ;;
e2e) end_to_end ;;
installer) installer_check ;;
screenshots) screenshots "${2:?usage: $0 screenshots OUT}" ;;
all)
    run_tests
    end_to_end
    installer_check
    ;;
*)
    echo "usage: $0 [qt|build|test|zip|e2e|installer|screenshots OUT|all]" >&2
    exit 2
    ;;
esac
