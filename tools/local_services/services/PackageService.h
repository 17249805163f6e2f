#pragma once

#include "http/Router.h"
#include "services/Events.h"

namespace qh::services {

/// Serves an event's archives, and the files in them one by one. Each is made when first asked for.
class PackageService {
public:
    PackageService(Router &router, State &state, Events &events);

private:
    Reply database(const Request &request);
    Reply assets(const Request &request);
    Reply pack(const Request &request, const std::vector<std::string> &names);
    Reply looseFile(const Request &request);

    const std::string &encryptedDatabase(Event &event);
    const std::string &file(const Event &event, const std::string &size, const std::string &name);
    /// The bytes kept under the key, made anew when the version differs.
    const std::string &cached(const std::string &key, const std::string &version,
                              const std::function<std::string()> &make);

    struct Made {
        std::string version;
        std::string bytes;
    };

    State &m_state;
    Events &m_events;
    std::map<std::string, Made> m_cache;
};

} // namespace qh::services
