#pragma once

#include "sample/EventProfile.h"
#include "storage/Database.h"

#include <set>

namespace qh::services {

/// Such as "talk-7".
std::string numbered(const std::string &prefix, size_t number);
/// Lower-case words joined by dashes.
std::string slug(const std::string &name);
std::string detailRoute(const std::string &table, const std::string &oid);

/// Writes the generated rows of one event.
class ContentWriter {
public:
    ContentWriter(Database &database, const EventProfile &event, std::string stamp);

    const EventProfile &event() const { return m_event; }
    /// Fills in "{event}", "{venue}", "{street}" and "{city}".
    std::string worded(std::string text) const;
    std::string assetPath(const std::string &file) const;
    std::string assetUrl(const std::string &file) const;

    /// A row without an oid gets a numbered one.
    void add(const std::string &table, Json row);
    void attach(const std::string &table, const std::string &oid, const std::string &type, const std::string &file,
                const std::string &caption = {});
    void tag(const std::string &table, const std::string &oid, const std::string &type, const std::string &name);
    void restrictToPatrons(const std::string &table, const std::string &oid);

private:
    Database &m_database;
    const EventProfile &m_event;
    std::string m_stamp;
    std::map<std::string, size_t> m_rowCounts;
    std::set<std::string> m_tags;
};

/// Tracks, rooms, speakers and sessions.
void writeProgramme(ContentWriter &writer);
/// Launch items and the lists that they open.
void writeNavigation(ContentWriter &writer);

} // namespace qh::services
