/*
 * Turns the generators' calls into database rows. attach, tag and restrictToPatrons build rows for
 * their own tables and pass them to add, the one place that numbers, stamps and inserts. The
 * writer keeps references to the database and the event, so both must outlive it.
 */
#include "sample/ContentWriter.h"

namespace qh::services {

std::string numbered(const std::string &prefix, size_t number) {
    return prefix + '-' + std::to_string(number);
}

// Decomposition splits an accented letter into its base and marks, and only a to z and spaces have
// an effect: "Café & Bar" becomes cafe-bar, as the dash already written before the dropped
// ampersand stops a second one. Digits are dropped too.
std::string slug(const std::string &name) {
    std::string result;
    for (const QChar character : QString::fromStdString(name).toLower().normalized(QString::NormalizationForm_D)) {
        if (character >= u'a' && character <= u'z')
            result += character.toLatin1();
        else if (character.isSpace() && !result.ends_with('-'))
            result += '-';
    }
    return result;
}

std::string detailRoute(const std::string &table, const std::string &oid) {
    return "kv://detail/?tableName=" + table + "&oid=" + oid;
}

ContentWriter::ContentWriter(Database &database, const EventProfile &event, std::string stamp)
    : m_database(database), m_event(event), m_stamp(std::move(stamp)) {}

std::string ContentWriter::worded(std::string text) const {
    text = replaced(replaced(text, "{event}", m_event.brand), "{venue}", m_event.venue);
    return replaced(replaced(text, "{street}", m_event.street), "{city}", m_event.city);
}

std::string ContentWriter::assetPath(const std::string &file) const {
    return "assets/events/" + m_event.oid + "/:size/" + file;
}

std::string ContentWriter::assetUrl(const std::string &file) const {
    // The brackets matter: without them the character would be added to the pointer kOriginMark
    // instead of joined to the text.
    return kOriginMark + ('/' + assetPath(file));
}

void ContentWriter::add(const std::string &table, Json row) {
    // The count goes up even for a row that brings its own oid, so a later row without one skips
    // those numbers.
    row.emplace("oid", numbered(table, ++m_rowCounts[table]));
    row["updated_by"] = "S";
    row["created_at"] = row["updated_at"] = m_stamp;
    m_database.insert(table, row);
}

void ContentWriter::attach(const std::string &table, const std::string &oid, const std::string &type,
                           const std::string &file, const std::string &caption) {
    add("assets", {{"entity_table_name", table},
                   {"entity_record_oid", oid},
                   {"asset_type", type},
                   {"name", file},
                   {"caption", caption},
                   {"asset_url", assetUrl(file)},
                   {"asset_path", assetPath(file)},
                   {"original_asset_size", 120000}});
}

void ContentWriter::tag(const std::string &table, const std::string &oid, const std::string &type,
                        const std::string &name) {
    const std::string tag = "tag-" + slug(name);
    // Names with the same slug share one tag, which keeps the name and type of its first use.
    if (m_tags.insert(tag).second)
        add("tags", {{"oid", tag}, {"name", name}, {"tag_type", type}});
    add("taggings", {{"tag_oid", tag}, {"entity_table_name", table}, {"entity_record_oid", oid}});
}

void ContentWriter::restrictToPatrons(const std::string &table, const std::string &oid) {
    add("group_restrictions",
        {{"group_oid", kPatronGroupOid}, {"entity_table_name", table}, {"entity_record_oid", oid}});
}

} // namespace qh::services
