# Run by CTest (see CMakeLists.txt here) with BUILD_DIR, SOURCE_DIR, STAGE, PREFIX, BINDIR, DATADIR, MANDIR, PLUGIN_DIR and
# ICONCHECK set.

function(fail)
    string(JOIN "" text ${ARGN})
    message(FATAL_ERROR "${text}")
endfunction()

# Runs a command; stops the test with its output unless it ends with 0. Its output goes to OUT.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        fail("${command}\nended with ${result}:\n${out}")
    endif()
    set(OUT "${out}" PARENT_SCOPE)
endfunction()

function(need tool package)
    find_program(found ${tool})
    if(NOT found)
        fail("${tool} is missing: scripts/deps.sh installs it (Debian package ${package})")
    endif()
endfunction()
need(desktop-file-validate desktop-file-utils)
need(appstreamcli appstream)
need(rsvg-convert librsvg2-bin)

file(REMOVE_RECURSE "${STAGE}")
run(${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR})
set(root "${STAGE}${PREFIX}")

# One application ID names the menu entry, the metainfo and the icons.
file(GLOB desktop_files RELATIVE "${root}/${DATADIR}/applications" "${root}/${DATADIR}/applications/*.desktop")
list(LENGTH desktop_files count)
if(NOT count EQUAL 1)
    fail("expected one menu entry, found: ${desktop_files}")
endif()
string(REGEX REPLACE "\\.desktop$" "" id "${desktop_files}")
if(NOT id MATCHES "^[a-z][a-z0-9]*(\\.[A-Za-z][A-Za-z0-9_]*)+$")
    fail("the menu entry's name ${id} is not a reverse-domain application ID")
endif()

# Exactly the product's files: no tests, benchmarks or build leftovers.
set(expected
    "${BINDIR}/tarrowby"
    "${BINDIR}/tarrowby-check"
    "${DATADIR}/applications/${id}.desktop"
    "${DATADIR}/metainfo/${id}.metainfo.xml"
    "${DATADIR}/icons/hicolor/scalable/apps/${id}.svg"
    "${MANDIR}/man1/tarrowby.1.gz"
    "${MANDIR}/man1/tarrowby-check.1.gz"
    "${DATADIR}/doc/tarrowby/copyright"
    "${DATADIR}/doc/tarrowby/changelog.gz"
    "${DATADIR}/tarrowby/demo/data/vehicles.ide"
    "${DATADIR}/tarrowby/demo/data/handling.cfg")
foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND expected "${DATADIR}/icons/hicolor/${size}x${size}/apps/${id}.png")
endforeach()
file(GLOB_RECURSE installed RELATIVE "${root}" "${root}/*")
list(SORT expected)
list(SORT installed)
if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " a "${installed}")
    string(REPLACE ";" "\n  " b "${expected}")
    fail("installed:\n  ${a}\nexpected:\n  ${b}")
endif()

set(desktop "${root}/${DATADIR}/applications/${id}.desktop")
run(desktop-file-validate "${desktop}")
if(NOT OUT STREQUAL "")
    fail("desktop-file-validate:\n${OUT}")
endif()
file(STRINGS "${desktop}" icon_line REGEX "^Icon=")
if(NOT icon_line STREQUAL "Icon=${id}")
    fail("the menu entry's icon is not ${id}: ${icon_line}")
endif()

set(metainfo "${root}/${DATADIR}/metainfo/${id}.metainfo.xml")
run(appstreamcli validate --no-net --pedantic "${metainfo}")
message(STATUS "appstreamcli validate: ${OUT}")
file(READ "${metainfo}" xml)
if(NOT xml MATCHES "<id>${id}</id>" OR NOT xml MATCHES "<launchable type=\"desktop-id\">${id}.desktop</launchable>")
    fail("the metainfo does not name ${id} as its ID and launchable")
endif()

set(rendered "${STAGE}/svg-at-64.png")
run(rsvg-convert -w 64 -h 64 -o "${rendered}" "${root}/${DATADIR}/icons/hicolor/scalable/apps/${id}.svg")
run("${ICONCHECK}" "${root}/${DATADIR}/icons/hicolor" "${id}" "${rendered}")
message(STATUS "${OUT}")

# The menu entry's command, run from the installed bin folder: the program must show its dialog, alone, with Qt's
# own texts in Russian from the translation the package depends on, and end when the check plugin ends its event
# loop. Given a folder, as a file manager gives it, the program shows it in the dialog's box and waits there.
file(STRINGS "${desktop}" exec_line REGEX "^Exec=")
if(NOT exec_line STREQUAL "Exec=tarrowby")
    fail("the menu entry's command is not a plain tarrowby: ${exec_line}")
endif()
set(demo "${root}/${DATADIR}/tarrowby/demo")
foreach(given IN ITEMS "" "${demo}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env
        "PATH=${root}/${BINDIR}:$ENV{PATH}" QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME=
        "QT_PLUGIN_PATH=${PLUGIN_DIR}" QT_QPA_GENERIC_PLUGINS=tarrowbystartcheck
        tarrowby ${given}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(NOT result EQUAL 0 OR NOT out STREQUAL "shown: Директория San Andreas\nbox: ${given}\nCancel: Отмена\n")
        fail("the installed program did not show its dialog alone, in Russian, with \"${given}\" in its box, and "
             "end (${result}):\n${out}${err}")
    endif()
    message(STATUS "installed program: ${out}")
endforeach()

# The checker, by its name on the PATH as a CI job runs it.
execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${root}/${BINDIR}:$ENV{PATH}" tarrowby-check --version
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT out MATCHES "^tarrowby-check [0-9]+(\\.[0-9]+)*\n$")
    fail("the installed tarrowby-check did not tell its version (${result}):\n${out}${err}")
endif()
message(STATUS "installed checker: ${out}")

# The demo game folder, byte for byte the repository's, in which the installed checker finds nothing: it is made-up
# data a newcomer practises on, and a finding there would teach the wrong thing.
foreach(file data/vehicles.ide data/handling.cfg)
    file(SHA256 "${demo}/${file}" installed_sum)
    file(SHA256 "${SOURCE_DIR}/demo/${file}" source_sum)
    if(NOT installed_sum STREQUAL source_sum)
        fail("the installed demo's ${file} differs from the repository's")
    endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${root}/${BINDIR}:$ENV{PATH}" tarrowby-check "${demo}"
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT out STREQUAL "Ошибок: 0, предупреждений: 0, замечаний: 0\n" OR NOT err STREQUAL "")
    fail("the installed tarrowby-check found something in the installed demo folder (${result}):\n${out}${err}")
endif()
message(STATUS "installed demo: ${out}")
