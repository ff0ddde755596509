# The Debian package, made by scripts/package.sh with cpack from what the install rules put in place.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarrowby)
set(CPACK_PACKAGE_VENDOR "The Tarrowby developers")
set(CPACK_PACKAGE_CONTACT "${TARROWBY_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the vehicle and handling data of San Andreas")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarrowby edits two data files of an installed San Andreas game: the vehicle
definitions in the cars section of data/vehicles.ide and the handling entries
of data/handling.cfg. It shows one entry at a time on labelled pages and
writes it back in the game's own format, leaving every other line as it was.
It runs natively, for players who run the game through Wine or Proton.
The interface is in Russian.
.
tarrowby-check, a console program, checks both files as the game reads them
and reports what the game will misread or crash on, for players before
starting the game and for mod packs in their CI.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# The libraries come from the binary; Qt's window-system plugins and its Russian translation (the standard buttons,
# the file dialog, the edit boxes' menus) are loaded at run time, so no linker sees them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# The condensed DejaVu face stands in for the windows' design font where that is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-extra")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
