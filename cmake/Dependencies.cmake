find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Network Widgets Svg Qml Test WebEngineWidgets)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(nlohmann_json REQUIRED)

find_package(PkgConfig REQUIRED)
pkg_check_modules(sqlcipher REQUIRED IMPORTED_TARGET sqlcipher)
pkg_check_modules(minizip REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(plist REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(ical REQUIRED IMPORTED_TARGET libical)
pkg_check_modules(httplib REQUIRED IMPORTED_TARGET cpp-httplib)
# The client of the chat broker. Its CMake package names a library that Debian does not ship.
pkg_check_modules(nats REQUIRED IMPORTED_TARGET libnats)
target_compile_definitions(PkgConfig::sqlcipher INTERFACE SQLITE_HAS_CODEC)
