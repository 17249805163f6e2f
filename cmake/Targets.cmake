# quillhaven_precompiled_header(<name> HEADERS <system headers> LINKS <their targets>)
function(quillhaven_precompiled_header name)
    cmake_parse_arguments(arg "" "" "HEADERS;LINKS" ${ARGN})
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/generated/${name}.cpp)
    target_link_libraries(${name} PRIVATE ${arg_LINKS})
    list(TRANSFORM arg_HEADERS REPLACE "(.+)" "<\\1>")
    target_precompile_headers(${name} PRIVATE ${arg_HEADERS})

    # The compiled header differs from folder to folder; what it stands for does not.
    string(SHA1 sum "${arg_HEADERS} ${Qt6_VERSION} ${GTest_VERSION}")
    foreach(suffix pch gch)
        file(CONFIGURE OUTPUT CMakeFiles/${name}.dir/cmake_pch.hxx.${suffix}.sum CONTENT ${sum})
    endforeach()
endfunction()

set(core_headers
    algorithm atomic chrono functional map memory mutex optional set unordered_map variant vector
    QByteArray QDateTime QDir QFile QHash QList QMap QObject QPointer QRegularExpression QSet QString QStringList
    QTimeZone QUrl QColor QImage)
set(widget_headers ${core_headers} QWidget QBoxLayout QPainter QPainterPath QKeyEvent QPixmap)
quillhaven_precompiled_header(pch_core HEADERS ${core_headers} LINKS Qt6::Gui)
quillhaven_precompiled_header(pch_widgets HEADERS ${widget_headers} LINKS Qt6::Widgets)
quillhaven_precompiled_header(pch_tests HEADERS ${widget_headers} gtest/gtest.h gmock/gmock.h
                              LINKS Qt6::Widgets GTest::gmock)

# The sources below a folder. Programs and plugins keep theirs in a "main" or "plugin" sub-folder.
function(quillhaven_sources result folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "(^|/)(main|plugin)/")
    list(TRANSFORM sources PREPEND ${folder}/)
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# quillhaven_static_library(<target> <folder> PCH <header> LINKS <targets>): all sources below the folder, if any.
function(quillhaven_static_library target folder)
    cmake_parse_arguments(arg "" "PCH" "LINKS" ${ARGN})
    quillhaven_sources(sources ${folder})
    if(sources)
        add_library(${target} STATIC ${sources})
        target_link_libraries(${target} PUBLIC ${arg_LINKS})
        target_precompile_headers(${target} REUSE_FROM ${arg_PCH})
    else()
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE ${arg_LINKS})
    endif()
endfunction()

# quillhaven_library(<folder> PCH <header> USES <our libraries> LINKS <others>) makes qh_<name> from src/<folder>.
function(quillhaven_library folder)
    cmake_parse_arguments(arg "" "PCH" "USES;LINKS" ${ARGN})
    cmake_path(GET folder FILENAME name)
    list(TRANSFORM arg_USES PREPEND qh_ OUTPUT_VARIABLE used)
    quillhaven_static_library(qh_${name} ${PROJECT_SOURCE_DIR}/src/${folder} PCH ${arg_PCH} LINKS ${used} ${arg_LINKS})
    set_property(GLOBAL APPEND PROPERTY QUILLHAVEN_FOLDERS ${folder})
    set_property(GLOBAL PROPERTY QUILLHAVEN_USES_${name} ${arg_USES})
endfunction()

# quillhaven_feature(<name> [USES <other features>])
function(quillhaven_feature name)
    cmake_parse_arguments(arg "" "" "USES" ${ARGN})
    quillhaven_library(features/${name} PCH pch_widgets USES cards ${arg_USES})
    set_property(GLOBAL APPEND PROPERTY QUILLHAVEN_FEATURES ${name})
endfunction()

# quillhaven_plugin(<name> <source> LINKS <libraries>): qh_<name>, a plugin in lib/quillhaven that the app loads on
# first use. It links none of the app's libraries.
function(quillhaven_plugin name source)
    cmake_parse_arguments(arg "" "" "LINKS" ${ARGN})
    add_library(qh_${name} MODULE ${source})
    target_link_libraries(qh_${name} PRIVATE qh_includes ${arg_LINKS})
    set_target_properties(qh_${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/quillhaven)
    add_dependencies(bundle qh_${name})
endfunction()
