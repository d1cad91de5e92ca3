# tagsmith-sheet needs cairo, Pango (with its cairo backend), fontconfig and libxml2, found
# through pkg-config, and the label templates of glabels-data at run time. Where any of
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
    if(SHEET_LIBS_FOUND)
        set(TAGSMITH_SHEET_BUILT ON)
    endif()
endif()

if(NOT TAGSMITH_SHEET_BUILT)
    if(TAGSMITH_REQUIRE_SHEET)
        message(FATAL_ERROR "tagsmith-sheet is required but cannot be built: it needs pkg-config "
            "and the development files of cairo, pango and libxml2 "
            "(libcairo2-dev libpango1.0-dev libxml2-dev pkg-config)")
    endif()
    message(STATUS "tagsmith-sheet skipped: cairo, pango or libxml2 not found through pkg-config")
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
    src/sheet/render.cpp
    src/sheet/output_file.cpp
    src/sheet/progress.cpp
    src/sheet/options.cpp)
target_include_directories(tagsmith_sheet_core PUBLIC src)
target_link_libraries(tagsmith_sheet_core PUBLIC PkgConfig::SHEET_LIBS)
target_compile_definitions(tagsmith_sheet_core PUBLIC
    TAGSMITH_TEMPLATES_DIR="${TAGSMITH_TEMPLATES_DIR}"
    TAGSMITH_VERSION="${PROJECT_VERSION}")

add_executable(tagsmith-sheet src/sheet/main.cpp)
target_link_libraries(tagsmith-sheet PRIVATE tagsmith_sheet_core)
set_target_properties(tagsmith-sheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

install(TARGETS tagsmith-sheet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/tagsmith-sheet.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
