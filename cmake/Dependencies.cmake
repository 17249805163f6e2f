find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Network Widgets Svg Qml Test WebEngineWidgets Multimedia Bluetooth Sensors)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Qt6Keychain REQUIRED)
find_package(ZXing REQUIRED)

find_package(PkgConfig REQUIRED)
pkg_check_modules(sqlcipher REQUIRED IMPORTED_TARGET sqlcipher)
pkg_check_modules(libcrypto REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(minizip REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(plist REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(ical REQUIRED IMPORTED_TARGET libical)
pkg_check_modules(httplib REQUIRED IMPORTED_TARGET cpp-httplib)
# The client of the chat broker. Its CMake package names a library that Debian does not ship.
pkg_check_modules(nats REQUIRED IMPORTED_TARGET libnats)
target_compile_definitions(PkgConfig::sqlcipher INTERFACE SQLITE_HAS_CODEC)

# quillhaven_deferred_library(<target> <pkg-config module>): the headers of a library that the program opens on its
# first use instead of linking it (platform/DeferredLibrary.h), and the file name to open, in "deferred/<target>.h".
function(quillhaven_deferred_library target module)
    list(GET ${module}_LINK_LIBRARIES 0 library)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
    if(NOT dump MATCHES "SONAME +([^\n]+)")
        message(FATAL_ERROR "${library} names no shared object")
    endif()
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/deferred/${target}.h CONTENT
         "#pragma once\ninline constexpr char k${target}Library[] = \"${CMAKE_MATCH_1}\";\n")
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE ${${module}_INCLUDE_DIRS}
                               ${PROJECT_BINARY_DIR}/generated)
    target_compile_options(${target} INTERFACE ${${module}_CFLAGS_OTHER})
endfunction()
# The chat broker's client, calendar files and zip archives are wanted long after the start, if at all.
quillhaven_deferred_library(Nats nats)
quillhaven_deferred_library(Ical ical)
quillhaven_deferred_library(Minizip minizip)
