# The passphrase of every database, shared with the service that produces event packages. When none is given, a
# random one is made once and kept in an ignored file, so that all presets read one another's files.
set(QUILLHAVEN_DATABASE_PASSPHRASE "" CACHE STRING "Database passphrase, Base64-encoded")

set(passphrase_file ${PROJECT_SOURCE_DIR}/.local/database-passphrase)
if(QUILLHAVEN_DATABASE_PASSPHRASE)
    set(QUILLHAVEN_PASSPHRASE_BASE64 ${QUILLHAVEN_DATABASE_PASSPHRASE})
else()
    if(NOT EXISTS ${passphrase_file})
        file(READ /dev/urandom random_text LIMIT 24 HEX)
        execute_process(COMMAND printf %s ${random_text} COMMAND base64 -w0
                        OUTPUT_VARIABLE encoded COMMAND_ERROR_IS_FATAL ANY)
        file(WRITE ${passphrase_file} ${encoded})
        file(CHMOD ${passphrase_file} PERMISSIONS OWNER_READ OWNER_WRITE)
    endif()
    file(READ ${passphrase_file} QUILLHAVEN_PASSPHRASE_BASE64)
endif()

file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/DatabasePassphrase.h CONTENT
     "#pragma once\ninline constexpr char kDatabasePassphraseBase64[] = \"@QUILLHAVEN_PASSPHRASE_BASE64@\";\n")
add_library(qh_passphrase INTERFACE)
target_include_directories(qh_passphrase INTERFACE ${PROJECT_BINARY_DIR}/generated)

# The key with which the live-polling store scrambles its password in the keychain. Every build must use the same
# one, or a newer release could not read the password that an older one kept.
set(QUILLHAVEN_POLLING_SCRAMBLE_KEY "#!%&*+-/<=>?@" CACHE STRING "Scrambling key of the polling store's password")
string(LENGTH "${QUILLHAVEN_POLLING_SCRAMBLE_KEY}" scramble_key_length)
if(NOT scramble_key_length EQUAL 13)
    message(FATAL_ERROR "QUILLHAVEN_POLLING_SCRAMBLE_KEY must have 13 characters")
endif()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/polling/PollingScrambleKey.h CONTENT
     "#pragma once\ninline constexpr char kPollingScrambleKey[] = R\"key(@QUILLHAVEN_POLLING_SCRAMBLE_KEY@)key\";\n")
add_library(qh_polling_key INTERFACE)
target_include_directories(qh_polling_key INTERFACE ${PROJECT_BINARY_DIR}/generated/polling)
