# tagsmith-sheet needs cairo, Pango (with its cairo backend), fontconfig, libxml2 and libqpdf, found
# through pkg-config, and the label templates of glabels-data at run time. Where any of
# them is missing it is skipped with one status line, and tagsmith builds as before.
set(TAGSMITH_TEMPLATES_DIR /usr/share/libglabels-3.0/templates CACHE PATH
    "The folder of label-template XML files that tagsmith-sheet reads by default")

set(TAGSMITH_SHEET_BUILT OFF)
if(TAGSMITH_SHEET)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
        pkg_check_modules(SHEET_LIBS QUIET IMPORTED_TARGET cairo pangocairo pango fontconfig
            libxml-2.0 libqpdf)
    endif()
    if(SHEET_LIBS_FOUND)
        set(TAGSMITH_SHEET_BUILT ON)
    endif()
endif()

if(NOT TAGSMITH_SHEET_BUILT)
    if(TAGSMITH_REQUIRE_SHEET)
        message(FATAL_ERROR "tagsmith-sheet is required but cannot be built: it needs pkg-config "
            "and the development files of cairo, pango, libxml2 and libqpdf "
            "(libcairo2-dev libpango1.0-dev libxml2-dev libqpdf-dev pkg-config)")
    endif()
    message(STATUS "tagsmith-sheet skipped: cairo, pango, libxml2 or libqpdf not found through pkg-config")
    return()
endif()

add_library(tagsmith_sheet_core STATIC
    src/sheet/lengths.cpp
    src/sheet/templates.cpp
    src/sheet/label_text.cpp
    src/sheet/text_conversion.cpp
    src/sheet/utf8_check.cpp
    src/sheet/strict_numbers.cpp
    src/sheet/xml_attributes.cpp
    src/sheet/layout.cpp
    src/sheet/label_font.cpp
    src/sheet/text_fit.cpp
    src/sheet/render.cpp
    src/sheet/test_page.cpp
    src/sheet/document_title.cpp
    src/sheet/output_file.cpp
    src/sheet/signals.cpp
    src/sheet/progress.cpp
    src/sheet/options.cpp)
target_include_directories(tagsmith_sheet_core PUBLIC src)
target_link_libraries(tagsmith_sheet_core PUBLIC PkgConfig::SHEET_LIBS)
target_compile_definitions(tagsmith_sheet_core PUBLIC
    TAGSMITH_TEMPLATES_DIR="${TAGSMITH_TEMPLATES_DIR}"
    TAGSMITH_VERSION="${PROJECT_VERSION}")

# The last step of a PDF, apart: only the programs need libqpdf's headers, which clang (the
# fuzz build) does not take in C++20.
add_library(tagsmith_sheet_pdf OBJECT src/sheet/viewer_preferences.cpp)
target_link_libraries(tagsmith_sheet_pdf PUBLIC tagsmith_sheet_core)
# libqpdf's headers ask to be told that no old-style pointer holders are used.
target_compile_definitions(tagsmith_sheet_pdf PRIVATE POINTERHOLDER_TRANSITION=4)

# The output's host calls are linked by each program, so that the test build can link
# calls that fail on request in their place.
add_library(tagsmith_sheet_host OBJECT src/sheet/output_calls.cpp)
target_include_directories(tagsmith_sheet_host PUBLIC src)

add_executable(tagsmith-sheet src/sheet/main.cpp)
target_link_libraries(tagsmith-sheet PRIVATE tagsmith_sheet_core tagsmith_sheet_pdf tagsmith_sheet_host)
set_target_properties(tagsmith-sheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

install(TARGETS tagsmith-sheet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/tagsmith-sheet.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
