# The Windows face of the project's programs: an icon that Explorer, the Start menu and the taskbar show, drawn at
# build time by the code that draws the window icon, and a version resource that the file's properties show
# (product, version from project(), description, copyright from LICENSE).
#
#   tarrowby_windows_resources(<target> DESCRIPTION <text>)
#
# Call it once for every executable the project ships; it does nothing when the target is not built for Windows.
# In cross-builds the icon is drawn through CMAKE_CROSSCOMPILING_EMULATOR.
if(WIN32)
    enable_language(RC)
endif()

# What the version resources and the installer say: the version as the four numbers Windows keeps, and the
# copyright line of LICENSE.
set(TARROWBY_VERSION_NUMBERS ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH}
    ${PROJECT_VERSION_TWEAK})
list(TRANSFORM TARROWBY_VERSION_NUMBERS REPLACE "^$" "0")
list(APPEND TARROWBY_VERSION_NUMBERS 0 0 0 0)
list(SUBLIST TARROWBY_VERSION_NUMBERS 0 4 TARROWBY_VERSION_NUMBERS)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE TARROWBY_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT TARROWBY_COPYRIGHT)
    message(FATAL_ERROR "LICENSE has no Copyright line")
endif()

function(tarrowby_windows_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION" "")
    if(NOT arg_DESCRIPTION OR arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "usage: tarrowby_windows_resources(<target> DESCRIPTION <text>)")
    endif()
    if(NOT WIN32)
        return()
    endif()

    set(ico ${CMAKE_CURRENT_BINARY_DIR}/${target}.ico)
    add_custom_command(OUTPUT ${ico}
        COMMAND tarrowby_ico ${ico}
        DEPENDS tarrowby_ico
        COMMENT "Drawing the Windows icon of ${target}"
        VERBATIM)

    list(JOIN TARROWBY_VERSION_NUMBERS "," TARROWBY_RC_VERSION_NUMBERS)
    set(TARROWBY_RC_VERSION ${PROJECT_VERSION})
    set(TARROWBY_RC_DESCRIPTION "${arg_DESCRIPTION}")
    set(TARROWBY_RC_ICON ${ico})
    set(TARROWBY_RC_COPYRIGHT "${TARROWBY_COPYRIGHT}")
    # Double quotes close a string in a resource script: write them twice.
    foreach(text TARROWBY_RC_DESCRIPTION TARROWBY_RC_COPYRIGHT)
        string(REPLACE "\"" "\"\"" ${text} "${${text}}")
    endforeach()

    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/resources.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc.in
                   @ONLY)
    # The file name as the target builds it.
    file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc INPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc.in
         TARGET ${target})
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES OBJECT_DEPENDS ${ico})
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc ${ico})
endfunction()
