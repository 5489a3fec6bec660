# The Debian package of both programs: `cpack -G DEB` in a build folder, or
# scripts/package.sh, gives pasdeps_<version>_<arch>.deb, which installs the
# two programs, the icon and the desktop entry below /usr.

set(CPACK_PACKAGE_NAME pasdeps)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Shows which Pascal units of a folder use which")
set(CPACK_PACKAGE_DESCRIPTION
    "pasdeps finds every .pas file below a folder, reads each unit's name and its \
first two uses clauses, and shows who uses whom, who is used by whom and who \
uses each other as a tree: in a Qt window (pasdeps) or as a report on the \
command line (pasdeps-cli).")
set(PASDEPS_PACKAGE_MAINTAINER "pasdeps developers <pasdeps@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${PASDEPS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The libraries the programs link come from dpkg-shlibdeps (package
# dpkg-dev). What it cannot see is named here: the window needs Qt's platform
# plugins to open at all (a recommendation of Qt that apt may skip), the
# toolkit's Russian texts for its dialogs, and Graphviz for the graph view.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(PASDEPS_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, libgvc6, libcgraph6")
endif()

include(CPack)
