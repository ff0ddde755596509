# Qt's Russian translation (qtbase_ru.qm) for the Windows programs: copied into translations/ beside a program,
# where the program looks first, since Qt for Windows keeps no copy of its own that the program could find. On
# Linux the programs read Qt's own folder (Debian's qt6-translations-l10n) and nothing is copied.
# TARROWBY_QT_TRANSLATION names the file; by default the Qt kit's, or else the build machine's Debian copy (the
# file is the same on every system).
if(WIN32)
    find_file(TARROWBY_QT_TRANSLATION qtbase_ru.qm
        PATHS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}" /usr/share/qt6/translations
        NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
        DOC "Qt's Russian translation, shipped beside the Windows programs")
    if(NOT TARROWBY_QT_TRANSLATION)
        message(WARNING "qtbase_ru.qm not found (Debian: apt-get install qt6-translations-l10n; or set "
                        "TARROWBY_QT_TRANSLATION): Qt's own texts stay English")
    endif()
endif()

# Puts the translation beside the target's program after every build of it.
function(tarrowby_qt_translation target)
    if(NOT WIN32 OR NOT TARROWBY_QT_TRANSLATION)
        return()
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/translations
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TARROWBY_QT_TRANSLATION} $<TARGET_FILE_DIR:${target}>/translations/
        VERBATIM)
endfunction()
