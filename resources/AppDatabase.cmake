# The application database that a first start installs: the schema and the build's settings, encrypted.
set(QUILLHAVEN_APP_OID "quillhaven" CACHE STRING "The app's oid at the organiser's services")
set(QUILLHAVEN_DEPLOY_ENVIRONMENT "production" CACHE STRING "Which of the organiser's environments the app talks to")

add_executable(package-app-database ${PROJECT_SOURCE_DIR}/tools/package_app_database/main.cpp)
target_link_libraries(package-app-database PRIVATE Qt6::Core PkgConfig::sqlcipher qh_passphrase)

set(app_database ${QUILLHAVEN_BUNDLE_DIR}/assets/databases/quillhaven.sqlite3)
add_custom_command(OUTPUT ${app_database}
    COMMAND package-app-database ${CMAKE_CURRENT_SOURCE_DIR}/schemas/app.sql ${app_database}
            appOid ${QUILLHAVEN_APP_OID} deployEnvironment ${QUILLHAVEN_DEPLOY_ENVIRONMENT}
            appNavigationBarTextColor 255,255,255
    DEPENDS package-app-database schemas/app.sql
    VERBATIM)
