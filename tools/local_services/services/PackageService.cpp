#include "services/PackageService.h"

#include "sample/Assets.h"
#include "sample/Theme.h"
#include "storage/Files.h"

namespace qh::services {
namespace {

int scaleOf(const std::string &size) {
    if (size == "original")
        return 3;
    for (const int scale : {1, 2, 3}) {
        if (replaced(size, "thumb-", "") == "ios-" + std::to_string(scale) + 'x')
            return scale;
    }
    throw Refusal{404, "No such size"};
}

/// Gives the package real addresses, and the date from which its first sync goes on.
void finishPackage(Event &event) {
    Database &database = event.content();
    for (const Json &asset : database.run("SELECT table_name, column_name FROM md_external_asset_columns")) {
        const std::string column = Database::quoted(asset["column_name"]);
        database.run("UPDATE package." + Database::quoted(asset["table_name"]) + " SET " + column + " = replace(" +
                         column + ", ?, ?)",
                     {kOriginMark, event.origin()});
    }
    database.run("UPDATE package.event_settings SET attribute_value = replace(attribute_value, ?, ?) "
                 "WHERE attribute_name = 'geoMapTileUrlTemplate'",
                 {kOriginMark, event.origin()});
    database.run("INSERT INTO package.event_settings (oid, attribute_name, attribute_value, is_user_setting, "
                 "updated_by) VALUES ('setting-last-down-sync', 'lastDownSyncUTC', ?, '0', 'S')",
                 {event.revision()});
}

} // namespace

PackageService::PackageService(Router &router, State &state, Events &events) : m_state(state), m_events(events) {
    router.add("GET", "/databases/{secret}/{event}.zip", this, &PackageService::database);
    router.add("GET", "/packages/{event}/{size}/{name}-assets.zip", this, &PackageService::assets);
    router.add("GET", "/icons/{event}/{size}/icons.zip",
               [this](const Request &request) { return pack(request, iconPackFiles()); });
    router.add("GET", "/themes/{event}/{size}/graphics.zip",
               [this](const Request &request) { return pack(request, themeGraphicsFiles()); });
    for (const std::string folder : {"/assets/events", "/icons", "/themes"})
        router.add("GET", folder + "/{event}/{size}/{name}", this, &PackageService::looseFile);
    router.add("GET", "/control/events/{event}/database", [this](const Request &request) {
        return Reply::file(request, encryptedDatabase(m_events[request["event"]]));
    });
}

Reply PackageService::database(const Request &request) {
    Event &event = m_events[request["event"]];
    if (request["secret"] != event.secret())
        throw Refusal{403, "Wrong event secret"};
    const std::string name = event.packagedDatabaseName();
    const auto make = [&] { return zip({{name, encryptedDatabase(event)}}, m_state.folder()); };
    return Reply::file(request, cached(request.path, event.revision() + name, make));
}

Reply PackageService::assets(const Request &request) {
    Event &event = m_events[request["event"]];
    const std::string &size = request["size"];
    const std::string theme = Reply::json(event.theme()).body;
    const auto make = [&] {
        TextMap entries = {{"theme.json", theme}};
        const std::string folder = "events/" + event.oid() + '/';
        for (const std::string &name : packagedAssetFiles()) {
            entries[folder + size + '/' + name] = file(event, size, name);
            if (hasThumbnail(name))
                entries[folder + "thumb-" + size + '/' + name] = file(event, size, name);
        }
        return zip(entries, m_state.folder());
    };
    return Reply::file(request, cached(request.path, theme, make));
}

Reply PackageService::pack(const Request &request, const std::vector<std::string> &names) {
    const auto make = [&] {
        TextMap entries;
        for (const std::string &name : names)
            entries[name] = file(m_events[request["event"]], request["size"], name);
        return zip(entries, m_state.folder());
    };
    return Reply::file(request, cached(request.path, {}, make));
}

Reply PackageService::looseFile(const Request &request) {
    // A file is made from the event's content and kept aside, never in the document.
    m_state.leftUntouched();
    return Reply::file(request, file(m_events[request["event"]], request["size"], request["name"]));
}

const std::string &PackageService::encryptedDatabase(Event &event) {
    return cached(event.oid(), event.revision(), [&] {
        const std::filesystem::path path = m_state.folder() / "package.sqlite3";
        event.content().exportEncrypted(path, [&] { finishPackage(event); });
        std::string bytes = readFile(path);
        std::filesystem::remove(path);
        return bytes;
    });
}

const std::string &PackageService::file(const Event &event, const std::string &size, const std::string &name) {
    const int scale = scaleOf(size);
    return cached(event.oid() + '/' + std::to_string(scale) + '/' + name, {}, [&] {
        std::optional<std::string> bytes = makeAsset(event.profile(), name, scale);
        if (!bytes)
            throw Refusal{404, "No such file"};
        return *bytes;
    });
}

const std::string &PackageService::cached(const std::string &key, const std::string &version,
                                          const std::function<std::string()> &make) {
    auto found = m_cache.find(key);
    if (found == m_cache.end() || found->second.version != version)
        found = m_cache.insert_or_assign(key, Made{version, make()}).first;
    return found->second.bytes;
}

} // namespace qh::services
