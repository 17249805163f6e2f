#pragma once

#include "model/people/Attendee.h"
#include "model/people/KVQAttendeeListResult.h"

namespace qh {

/// The inputs of one attendee list query, and the two statements made from them: the rows, and the groups' headers
/// with their sizes. A search is capped at `kSearchLimit` rows, and the groups count exactly the rows returned.
class KVQAttendeeListRequest {
public:
    static constexpr int kSearchLimit = 500;

    /// No fields means `defaultFields`.
    static KVQAttendeeListRequest attendeeListRequestWithSearchTerm(const MaybeText &searchTerm,
                                                                    AttendeeSortType sortType,
                                                                    const std::optional<QStringList> &fields = {});
    static const QStringList &defaultFields();

    const MaybeText &searchTerm() const { return m_searchTerm; }
    AttendeeSortType sortType() const { return m_sortType; }
    const QStringList &fields() const { return m_fields; }
    // Changing an input drops the statements built from it.
    void setSearchTerm(const MaybeText &searchTerm);
    void setSortType(AttendeeSortType sortType);
    void setFields(const std::optional<QStringList> &fields);

    const QString &query();
    const QString &groupHeadersQuery();
    void createQueries();
    void clearQueries();

    /// Runs both statements in one job of the selected event's attendee database, so that a download between them
    /// cannot make the counts disagree with the rows. Blocks; never call it from that database's queue.
    std::shared_ptr<KVQAttendeeListResult> result();
    /// The same on a given queue.
    std::shared_ptr<KVQAttendeeListResult> resultInDatabaseQueue(const KVQDatabaseQueue &queue);

private:
    MaybeText m_searchTerm;
    AttendeeSortType m_sortType = AttendeeSortType::FirstName;
    QStringList m_fields;
    QString m_query;
    QString m_groupHeadersQuery;
};

} // namespace qh
