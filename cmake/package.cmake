# `make package`: one Debian package per component of the install rules, tagsmith and
# (where it is built) tagsmith-sheet, each with its manual page. dpkg-shlibdeps finds the
# libraries each program links; tagsmith-sheet also needs the label templates and its font,
# which it opens at run time, and libcups2, which it loads to print (1.7 brought the newest
# of its calls, httpConnect2 and pwgMediaForSize).
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tagsmith)
if(TARGET tagsmith-sheet)
    list(APPEND CPACK_COMPONENTS_ALL sheet)
endif()
set(CPACK_PACKAGE_NAME tagsmith)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "TAGSMITH maintainers <maintainers@users.noreply.c-seed-d2ff7094.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_TAGSMITH_PACKAGE_NAME tagsmith)
set(CPACK_DEBIAN_TAGSMITH_DESCRIPTION "mailing labels from a bulletin-board system's user file
Reads the user file USERS.DAT of a bulletin-board system and writes one
six-line mailing label per user into a text file, after three questions at
the terminal.")

set(CPACK_DEBIAN_SHEET_PACKAGE_NAME tagsmith-sheet)
set(CPACK_DEBIAN_SHEET_PACKAGE_DEPENDS "glabels-data, fonts-dejavu-core, libcups2 (>= 1.7.0)")
set(CPACK_DEBIAN_SHEET_DESCRIPTION "sets a tagsmith label file on sheets of labels
Reads a label file written by tagsmith and sets its labels on sheets of
self-adhesive labels for a laser or ink-jet printer, as PDF or PostScript,
after the sheet templates of glabels-data.")
include(CPack)
