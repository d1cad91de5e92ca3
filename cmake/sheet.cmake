# tagsmith-sheet needs cairo, Pango (with its cairo backend), fontconfig and libxml2, found
# through pkg-config, the headers of libcups (which has no pkg-config file on Debian 12; the
# library itself is loaded when printing), and the label
# templates of glabels-data at run time. Where any of
# them is missing it is skipped with one status line, and tagsmith builds as before.
set(TAGSMITH_TEMPLATES_DIR /usr/share/libglabels-3.0/templates CACHE PATH
    "The folder of label-template XML files that tagsmith-sheet reads by default")

set(TAGSMITH_SHEET_BUILT OFF)
if(TAGSMITH_SHEET)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
        pkg_check_modules(SHEET_LIBS QUIET IMPORTED_TARGET cairo pangocairo pango fontconfig
            libxml-2.0)
    endif()
    find_package(Cups QUIET)
    if(SHEET_LIBS_FOUND AND CUPS_FOUND)
        set(TAGSMITH_SHEET_BUILT ON)
    endif()
endif()

if(NOT TAGSMITH_SHEET_BUILT)
    if(TAGSMITH_REQUIRE_SHEET)
        message(FATAL_ERROR "tagsmith-sheet is required but cannot be built: it needs pkg-config "
            "and the development files of cairo, pango, libxml2 and libcups "
            "(libcairo2-dev libpango1.0-dev libxml2-dev libcups2-dev pkg-config)")
    endif()
    message(STATUS "tagsmith-sheet skipped: cairo, pango or libxml2 not found through pkg-config, or no libcups")
    return()
endif()

# One library a stage, each using only the stages before it, so that the label file's way to
# paper is also the order of the links: input and templates, then typesetting, then document,
# which writes into output. The bottom pieces (errors, lengths) are the base of them all.
add_library(tagsmith_sheet_base STATIC src/sheet/base/lengths.cpp src/sheet/base/report.cpp)
target_include_directories(tagsmith_sheet_base PUBLIC src)

add_library(tagsmith_sheet_input STATIC
    src/sheet/input/label_file.cpp
    src/sheet/input/label_text.cpp
    src/sheet/input/text_conversion.cpp
    src/sheet/input/utf8_check.cpp)
target_link_libraries(tagsmith_sheet_input PUBLIC tagsmith_sheet_base)
# Capitals by Unicode's rules come from GLib, which Pango brings.
target_link_libraries(tagsmith_sheet_input PUBLIC PkgConfig::SHEET_LIBS)

add_library(tagsmith_sheet_templates STATIC
    src/sheet/templates/template_files.cpp
    src/sheet/templates/same_as.cpp
    src/sheet/templates/template_names.cpp
    src/sheet/templates/template_lookup.cpp
    src/sheet/templates/template_checks.cpp
    src/sheet/templates/template_listing.cpp
    src/sheet/templates/geometry.cpp
    src/sheet/templates/text_area.cpp
    src/sheet/templates/template_choice.cpp
    src/sheet/templates/strict_numbers.cpp
    src/sheet/templates/xml_attributes.cpp)
target_link_libraries(tagsmith_sheet_templates PUBLIC tagsmith_sheet_base PkgConfig::SHEET_LIBS)
target_compile_definitions(tagsmith_sheet_templates PUBLIC
    TAGSMITH_TEMPLATES_DIR="${TAGSMITH_TEMPLATES_DIR}")

add_library(tagsmith_sheet_typesetting STATIC
    src/sheet/typesetting/label_font.cpp
    src/sheet/typesetting/text_fit.cpp
    src/sheet/typesetting/type_limits.cpp
    src/sheet/typesetting/clipping.cpp
    src/sheet/typesetting/label_check.cpp
    src/sheet/typesetting/glyph_check.cpp
    src/sheet/typesetting/turning.cpp
    src/sheet/typesetting/wrapping.cpp
    src/sheet/typesetting/label_setting.cpp)
target_link_libraries(tagsmith_sheet_typesetting PUBLIC tagsmith_sheet_input tagsmith_sheet_templates)

add_library(tagsmith_sheet_output STATIC
    src/sheet/output/output_file.cpp
    src/sheet/output/signals.cpp)
target_link_libraries(tagsmith_sheet_output PUBLIC tagsmith_sheet_base)

add_library(tagsmith_sheet_document STATIC
    src/sheet/document/layout.cpp
    src/sheet/document/drawing.cpp
    src/sheet/document/test_page.cpp
    src/sheet/document/document_title.cpp
    src/sheet/document/progress.cpp
    src/sheet/document/label_pages.cpp
    src/sheet/document/document_file.cpp)
target_link_libraries(tagsmith_sheet_document PUBLIC tagsmith_sheet_typesetting tagsmith_sheet_output)

# The finished document sent to a print server's queue, besides or instead of a file.
# libcups is loaded by cups_calls.cpp when printing first needs it, not linked: the headers
# alone give its types (and glibc, dlopen).
add_library(tagsmith_sheet_printing STATIC
    src/sheet/printing/cups_calls.cpp
    src/sheet/printing/delivery.cpp
    src/sheet/printing/paper_sizes.cpp
    src/sheet/printing/print_queue.cpp
    src/sheet/printing/queue_paper.cpp)
target_link_libraries(tagsmith_sheet_printing PUBLIC tagsmith_sheet_document)
target_include_directories(tagsmith_sheet_printing PUBLIC ${CUPS_INCLUDE_DIRS})

# The options and every stage: what the programs, the tests and the fuzz targets link.
add_library(tagsmith_sheet_core STATIC src/sheet/options.cpp)
target_link_libraries(tagsmith_sheet_core PUBLIC tagsmith_sheet_printing)
target_compile_definitions(tagsmith_sheet_core PUBLIC TAGSMITH_VERSION="${PROJECT_VERSION}")

# The output's host calls are linked by each program, so that the test build can link
# calls that fail on request in their place.
add_library(tagsmith_sheet_host OBJECT src/sheet/output/output_calls.cpp)
target_include_directories(tagsmith_sheet_host PUBLIC src)

add_executable(tagsmith-sheet src/sheet/main.cpp)
target_link_libraries(tagsmith-sheet PRIVATE tagsmith_sheet_core tagsmith_sheet_host)
set_target_properties(tagsmith-sheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

install(TARGETS tagsmith-sheet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/tagsmith-sheet.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
