#pragma once

#include "database/KVQDatabaseQueue.h"

namespace qh {

/// The event setting in which the directory download keeps the directory's display mode.
inline const QString kAttendeeListDisplayModeSetting = u"attendee_list_display_mode"_s;

/// One lettered group of the attendee list: its title and its rows as a slice of the result's rows.
struct KVQAttendeeListResultGroup {
    /// Absent for a group of rows that have no value to group by.
    MaybeText header;
    qsizetype location = 0;
    qsizetype length = 0;
};

/// The attendee list as one query read it: rows in display order, and the groups that cut them.
///
/// A directory may hold tens of thousands, so a result read from the database keeps only the order of its rows and
/// reads their columns a window at a time, when asked. A row deleted since the query is left out of its window. Use it
/// from one thread at a time, never from a job of the attendee database.
class KVQAttendeeListResult {
public:
    enum class ResultType { List = 0, Search = 1 };

    /// The rows in order, and the database rows that they stand for, with the columns to read for them.
    struct Snapshot {
        Rows groupRows;
        QList<qint64> rowIds;
        KVQDatabaseQueue queue;
        QStringList fields;
        /// The first window, read along with the rest.
        Rows firstRows;
    };

    /// `groupRows` hold "count" and "group_field" in order. A group without a value for its field becomes "Other",
    /// which goes last while its rows stay where they are.
    static std::shared_ptr<KVQAttendeeListResult> attendeeListResultWithGroups(const Rows &groupRows, Rows attendees,
                                                                               ResultType resultType);
    static std::shared_ptr<KVQAttendeeListResult> attendeeListResultWithSnapshot(Snapshot snapshot,
                                                                                 ResultType resultType);

    static constexpr qsizetype kWindowSize = 100;

    /// Each row maps column names to text; NULL columns are absent. This reads every row.
    Rows attendees() const { return attendeesInRange(0, totalAttendees()); }
    Rows attendeesInRange(qsizetype location, qsizetype length) const;
    const QList<KVQAttendeeListResultGroup> &groups() const { return m_groups; }
    ResultType resultType() const { return m_resultType; }

    qsizetype totalAttendees() const { return m_rows.size(); }
    qsizetype numberOfGroups() const { return m_groups.size(); }
    /// 0 for an index out of range.
    qsizetype numberOfAttendesInGroup(qsizetype index) const;
    /// "" for an index out of range or a group without a header.
    QString headerForGroup(qsizetype index) const;
    /// Empty for an index out of range, or a group that reaches past the last row.
    Rows attendeesForGroup(qsizetype index) const;

private:
    void parseGroupsInfo(const Rows &groupRows);
    void loadWindow(qsizetype window) const;

    QList<KVQAttendeeListResultGroup> m_groups;
    ResultType m_resultType = ResultType::List;
    /// Absent until its window is read; a row deleted meanwhile stays absent.
    mutable QList<std::optional<Value::Object>> m_rows;
    mutable QList<bool> m_isWindowLoaded;
    QList<qint64> m_rowIds;
    KVQDatabaseQueue m_queue;
    QStringList m_fields;
};

/// Whether the event's directory is browsed, or only searched.
struct LFAttendeeListDisplayMode {
    enum Mode { FullList = 1, SearchOnly = 2 };

    static Mode mode();
    static bool isFullList() { return mode() == FullList; }
    static bool isSearchOnly() { return mode() == SearchOnly; }
};

} // namespace qh
