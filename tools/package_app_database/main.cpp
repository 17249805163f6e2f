// Makes the encrypted application database that ships in the bundle. It stands alone, so that the bundle does not wait
// for the app's libraries.

#include "DatabasePassphrase.h"

#include <QByteArray>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

namespace {

// Runs every statement in `sql` up to the first error, so a whole schema fits in one call. The
// error text stays with the connection for main to print.
bool execute(sqlite3 *db, const char *sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool addSetting(sqlite3 *db, const char *name, const char *value) {
    // %Q quotes each value and doubles its inner quotes, so a setting may contain an apostrophe.
    // The name is passed twice, for the oid and the attribute: "theme" gets the oid
    // "shipped_theme".
    const std::unique_ptr<char, decltype(&sqlite3_free)> sql(
        sqlite3_mprintf("INSERT INTO app_settings (oid, attribute_name, attribute_value, is_user_setting, updated_by)"
                        " VALUES ('shipped_' || %Q, %Q, %Q, '0', 'S')",
                        name, name, value),
        sqlite3_free);
    return execute(db, sql.get());
}

} // namespace

int main(int argc, char **argv) {
    // Settings come in pairs, so argc is odd: 3 means none, 5 means one, and 4 lacks a value.
    if (argc < 3 || argc % 2 == 0) {
        std::cerr << "usage: package-app-database <schema> <database> [<setting> <value>]...\n";
        return EXIT_FAILURE;
    }
    std::ifstream schemaFile(argv[1]);
    const std::string schema(std::istreambuf_iterator<char>(schemaFile), {});
    const std::filesystem::path output = argv[2];
    std::filesystem::create_directories(output.parent_path());
    // An old file would be opened and added to, instead of starting empty.
    std::filesystem::remove(output);

    const QByteArray key = QByteArray::fromBase64(kDatabasePassphraseBase64);
    sqlite3 *db = nullptr;
    // The key must be set before the first statement touches the file, and the schema must create
    // app_settings before the settings are inserted.
    bool isMade = sqlite3_open(output.c_str(), &db) == SQLITE_OK &&
                  sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK && execute(db, schema.c_str());
    for (int i = 3; isMade && i < argc; i += 2)
        isMade = addSetting(db, argv[i], argv[i + 1]);
    if (!isMade) {
        // Read before sqlite3_close, which frees the message.
        std::cerr << "Could not make " << output << ": " << sqlite3_errmsg(db) << '\n';
        std::filesystem::remove(output);
    }
    sqlite3_close(db);
    return isMade ? EXIT_SUCCESS : EXIT_FAILURE;
}
