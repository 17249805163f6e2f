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
    for (Value::Object &row : attendees)
        result->m_rows.append(std::move(row));
    return result;
}

std::shared_ptr<KVQAttendeeListResult> KVQAttendeeListResult::attendeeListResultWithSnapshot(Snapshot snapshot,
                                                                                             ResultType resultType) {
    auto result = std::make_shared<KVQAttendeeListResult>();
    result->m_resultType = resultType;
    result->parseGroupsInfo(snapshot.groupRows);
    result->m_rows.resize(snapshot.rowIds.size());
    result->m_isWindowLoaded.resize((snapshot.rowIds.size() + kWindowSize - 1) / kWindowSize);
    result->m_rowIds = std::move(snapshot.rowIds);
    result->m_queue = std::move(snapshot.queue);
    result->m_fields = std::move(snapshot.fields);
    // The first window came in the order of the row ids.
    for (qsizetype index = 0; index < snapshot.firstRows.size() && index < result->m_rows.size(); ++index)
        result->m_rows[index] = std::move(snapshot.firstRows[index]);
    if (!result->m_isWindowLoaded.isEmpty())
        result->m_isWindowLoaded[0] = true;
    return result;
}

void KVQAttendeeListResult::parseGroupsInfo(const Rows &groupRows) {
    std::optional<KVQAttendeeListResultGroup> other;
    qsizetype position = 0;
    for (const Value::Object &row : groupRows) {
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

void KVQAttendeeListResult::loadWindow(qsizetype window) const {
    if (window >= m_isWindowLoaded.size() || m_isWindowLoaded[window])
        return;
    m_isWindowLoaded[window] = true;
    const qsizetype start = window * kWindowSize;
    const qsizetype end = std::min(m_rowIds.size(), start + kWindowSize);
    QStringList names;
    Value::Object parameters;
    QHash<qint64, qsizetype> positions;
    for (qsizetype index = start; index < end; ++index) {
        const QString name = u"r%1"_s.arg(index - start);
        names.append(u':' + name);
        parameters.insert(name, m_rowIds[index]);
        positions.insert(m_rowIds[index], index);
    }
    const QString sql = u"SELECT rowid AS list_row_id, %1 FROM attendees WHERE rowid IN (%2)"_s.arg(m_fields.join(u','),
                                                                                                    names.join(u','));
    for (Value::Object &row :
         m_queue.inDatabase([&](KVQDatabase &db) { return db.resultsForQuery(sql, parameters); })) {
        const qsizetype index = positions.value(row.take(u"list_row_id"_s).toInteger(), -1);
        if (index >= 0)
            m_rows[index] = std::move(row);
    }
}

Rows KVQAttendeeListResult::attendeesInRange(qsizetype location, qsizetype length) const {
    if (location < 0 || length < 0 || location + length > m_rows.size())
        return {};
    for (qsizetype window = location / kWindowSize; length > 0 && window * kWindowSize < location + length; ++window)
        loadWindow(window);
    Rows rows;
    for (qsizetype index = location; index < location + length; ++index) {
        if (m_rows[index])
            rows.append(*m_rows[index]);
    }
    return rows;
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
    return KVQSettingsHelper::settingValueForName(kAttendeeListDisplayModeSetting) == u"search_only"_s ? SearchOnly
                                                                                                       : FullList;
}

} // namespace qh
