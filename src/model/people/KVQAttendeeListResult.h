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

/// The attendee list as one query read it: rows in display order, and the groups that cut them, all as they stood at
/// one moment of the attendee database.
class KVQAttendeeListResult {
public:
    enum class ResultType { List = 0, Search = 1 };

    /// `groupRows` hold "count" and "group_field" in order. A group without a value for its field becomes "Other",
    /// which goes last while its rows stay where they are.
    static std::shared_ptr<KVQAttendeeListResult> attendeeListResultWithGroups(const Rows &groupRows, Rows attendees,
                                                                               ResultType resultType);

    /// How many rows one turn of the attendee database reads, so that a download waits little between its slices.
    static constexpr qsizetype kWindowSize = 100;

    /// Each row maps column names to text; NULL columns are absent.
    const Rows &attendees() const { return m_rows; }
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

    QList<KVQAttendeeListResultGroup> m_groups;
    ResultType m_resultType = ResultType::List;
    Rows m_rows;
};

/// Whether the event's directory is browsed, or only searched.
struct LFAttendeeListDisplayMode {
    enum Mode { FullList = 1, SearchOnly = 2 };

    static Mode mode();
    static bool isFullList() { return mode() == FullList; }
    static bool isSearchOnly() { return mode() == SearchOnly; }
};

} // namespace qh
