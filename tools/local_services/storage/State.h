#pragma once

#include "storage/Json.h"

#include <QDateTime>

#include <filesystem>

namespace qh::services {

/// "yyyy-MM-dd HH:mm:ss.SSS" in UTC. Stamps compare as text.
std::string stampOf(const QDateTime &time);

/// The stamp for a URL's "yyyy-MM-ddTHH:mm:ssZ"; empty, and so before all others, for an empty text.
std::string stampOfUrlDate(const std::string &date);

/// All that the services remember apart from event content: one JSON document in the data folder.
class State {
public:
    explicit State(std::filesystem::path folder);

    const std::filesystem::path &folder() const { return m_folder; }
    Json &operator[](const std::string &section) { return m_document[section]; }
    /// Writes the document if it has changed.
    void save();

    /// The stamp of a change. Clients ask "since" in whole seconds, so each change gets a second of its own, running
    /// ahead of the clock if need be; that way none is missed and none is sent twice.
    std::string nextStamp();

    /// A random text for oids, codes and tokens.
    static std::string newIdentifier();

private:
    std::filesystem::path m_folder;
    Json m_document = Json::object();
    Json m_saved;
};

} // namespace qh::services
