/*
 * Turns the count rows of a grouping query into slices of one flat list of attendees. A group is
 * only a start and a length, and the accessors cut the shared rows with those two numbers. This
 * works only while the group rows come in the same order as the attendees they count. The
 * directory's display mode is also decided here, from an event setting.
 */
#include "model/people/KVQAttendeeListResult.h"

#include "model/event/KVQSettingsHelper.h"

namespace qh {
namespace {

const QString kOtherGroupHeader = u"Other"_s;

} // namespace

std::shared_ptr<KVQAttendeeListResult>
KVQAttendeeListResult::attendeeListResultWithGroups(const Rows &groupRows, Rows attendees, ResultType resultType) {
    auto result = std::make_shared<KVQAttendeeListResult>();
    result->m_resultType = resultType;
    result->parseGroupsInfo(groupRows);
    result->m_rows = std::move(attendees);
    return result;
}

void KVQAttendeeListResult::parseGroupsInfo(const Rows &groupRows) {
    std::optional<KVQAttendeeListResultGroup> other;
    qsizetype position = 0;
    for (const Value::Object &row : groupRows) {
        // Counts of 3, 2 and 4 give the locations 0, 3 and 5. The position moves on before the
        // header is looked at, so a group that is listed last still points at its own rows.
        KVQAttendeeListResultGroup group{row.value(u"group_field"_s).asText(), position,
                                         qsizetype(row.value(u"count"_s).toInteger())};
        position += group.length;
        if (group.header && group.header->isEmpty()) {
            group.header = kOtherGroupHeader;
            other = group;
        } else {
            m_groups.append(group);
        }
    }
    if (other)
        m_groups.append(*other);
}

Rows KVQAttendeeListResult::attendeesInRange(qsizetype location, qsizetype length) const {
    // A slice is given whole or not at all: of 10 rows, location 8 with length 3 gives nothing,
    // not the last two.
    if (location < 0 || length < 0 || location + length > m_rows.size())
        return {};
    return m_rows.mid(location, length);
}

qsizetype KVQAttendeeListResult::numberOfAttendesInGroup(qsizetype index) const {
    return index >= 0 && index < m_groups.size() ? m_groups[index].length : 0;
}

QString KVQAttendeeListResult::headerForGroup(qsizetype index) const {
    return index >= 0 && index < m_groups.size() ? m_groups[index].header.value_or(QString()) : QString();
}

Rows KVQAttendeeListResult::attendeesForGroup(qsizetype index) const {
    if (index < 0 || index >= m_groups.size())
        return {};
    return attendeesInRange(m_groups[index].location, m_groups[index].length);
}

LFAttendeeListDisplayMode::Mode LFAttendeeListDisplayMode::mode() {
    // Any value other than search_only means the full list.
    return KVQSettingsHelper::settingValueForName(kAttendeeListDisplayModeSetting) == u"search_only"_s ? SearchOnly
                                                                                                       : FullList;
}

} // namespace qh
