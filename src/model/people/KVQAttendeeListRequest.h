#pragma once

#include "model/people/Attendee.h"
#include "model/people/KVQAttendeeListResult.h"

namespace qh {

/// The inputs of one attendee list query, and the statements made from them. A search is capped at `kSearchLimit`
/// rows, and the groups count exactly the rows returned.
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

    void createQueries();
    void clearQueries();

    /// Reads the groups and every row of the selected event's attendee database as they stand at one moment, so that a
    /// download cannot make the counts disagree with the rows, nor show a row under its old letter. Blocks; never call
    /// it from that database's queue.
    std::shared_ptr<KVQAttendeeListResult> result();
    /// The same on a given queue.
    std::shared_ptr<KVQAttendeeListResult> resultInDatabaseQueue(const KVQDatabaseQueue &queue);
    /// Only the first rows and their groups, whatever the size of the directory: what a list can show at once while
    /// the whole result is read.
    std::shared_ptr<KVQAttendeeListResult> firstPage(qsizetype rowCount);
    std::shared_ptr<KVQAttendeeListResult> firstPageInDatabaseQueue(const KVQDatabaseQueue &queue, qsizetype rowCount);

private:
    static constexpr qsizetype kWindowLimit = KVQAttendeeListResult::kWindowSize;

    QString rowOrderQuery(std::optional<qsizetype> limit) const;
    std::shared_ptr<KVQAttendeeListResult> read(const KVQDatabaseQueue &queue, const QString &rowOrder,
                                                qsizetype rowsPerTurn);

    MaybeText m_searchTerm;
    AttendeeSortType m_sortType = AttendeeSortType::FirstName;
    QStringList m_fields;
    /// The database rows of the list with their groups, in order; empty until built.
    QString m_rowOrderQuery;
    QString m_wherePart;
    QString m_orderPart;
    QString m_groupExpression;
};

} // namespace qh
