# The Debian package of both programs: `cpack -G DEB` in a build folder, or
# scripts/package.sh, gives pasdeps_<version>_<arch>.deb, which installs the
# two programs, their manual pages, bash completion, the icons, the desktop
# entry and /usr/share/doc/pasdeps (copyright, changelog) below /usr.

set(CPACK_PACKAGE_NAME pasdeps)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Shows which Pascal units of a folder use which")
# Lines of at most 80 characters, as lintian wants the extended description.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "pasdeps finds every .pas file below a folder, reads each unit's name and"
  "its first two uses clauses, and shows who uses whom, who is used by whom"
  "and who uses each other as a tree: in a Qt window (pasdeps) or as a"
  "report on the command line (pasdeps-cli). Its subcommands read the"
  "sources as the compiler does: cycles (circular unit references), unused"
  "(units nobody uses), external (names no unit below the folder defines),"
  "why (the shortest chain of uses between two units), graph (the unit graph"
  "for Graphviz, GraphML tools or scripts) and check (the problems the"
  "compiler would stop at). Pictures of the graph need the dot program from"
  "the graphviz package.")
set(PASDEPS_PACKAGE_MAINTAINER "pasdeps developers <pasdeps@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${PASDEPS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The libraries the programs link (Qt, Graphviz's libgvc6 and libcgraph6)
# come from dpkg-shlibdeps (package dpkg-dev); naming them here as well
# would repeat them in Depends. What it cannot see is named here: the window
# needs Qt's platform plugins to open at all (a recommendation of Qt that apt
# may skip) and the toolkit's Russian texts for its dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(PASDEPS_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
endif()

include(CPack)
