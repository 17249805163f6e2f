#include "model/people/KVQAttendeeListRequest.h"

#include "database/DatabaseContexts.h"
#include "database/sql/TemporaryValues.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "platform/Format.h"

namespace qh {
namespace {

const QString kLikeEscape = u"¶"_s;
const QString kVisibleCondition = u"(visible_on_attendee_list = 1 OR visible_on_attendee_list IS NULL)"_s;
const QString kByLastName = u"sort_key(last_name), sort_key(first_name)"_s;
/// Searched after the name, in this order.
const QStringList kSearchedColumns{u"suffix"_s, u"organization_name"_s,        u"job_title"_s, u"city"_s,
                                   u"state"_s,  u"custom_fields_search_data"_s};

QString searchCondition() {
    QString condition = formatText("coalesce(nullif(first_name,''), ' ') || ' ' || coalesce(nullif(last_name, ''),' ') "
                                   "LIKE '%%' || :searchTerm || '%%' ESCAPE '%@'",
                                   kLikeEscape);
    for (const QString &column : kSearchedColumns)
        condition += u" OR "_s + formatText("%@ LIKE '%%' || :searchTerm || '%%' ESCAPE '%@'", column, kLikeEscape);
    return condition;
}

struct Ordering {
    QString orderPart;
    QString groupExpression;
};

// Names are ordered and lettered by their sort keys, so that accents and case keep a name under its letter. A state
// or company groups under its own name in capitals, and its key keeps those that differ only by accents together.
Ordering orderingFor(AttendeeSortType sortType) {
    const auto byColumn = [](const QString &expression) {
        return Ordering{formatText("ORDER BY sort_key(%@), %@ ASC, %@", expression, expression, kByLastName),
                        expression};
    };
    switch (sortType) {
    case AttendeeSortType::LastName:
        return {formatText("ORDER BY %@", kByLastName), u"substr(sort_key(last_name), 1, 1)"_s};
    case AttendeeSortType::State:
        return byColumn(u"upper(ifnull(state, ''))"_s);
    case AttendeeSortType::Company:
        return byColumn(u"upper(ifnull(organization_name, ''))"_s);
    case AttendeeSortType::FirstName:
        break;
    }
    return {u"ORDER BY sort_key(first_name), sort_key(last_name)"_s, u"substr(sort_key(first_name), 1, 1)"_s};
}

} // namespace

KVQAttendeeListRequest
KVQAttendeeListRequest::attendeeListRequestWithSearchTerm(const MaybeText &searchTerm, AttendeeSortType sortType,
                                                          const std::optional<QStringList> &fields) {
    KVQAttendeeListRequest request;
    request.setSearchTerm(searchTerm);
    request.setSortType(sortType);
    request.setFields(fields);
    return request;
}

const QStringList &KVQAttendeeListRequest::defaultFields() {
    static const QStringList fields{
        u"address"_s,      u"address_2"_s,     u"avatar_url"_s,   u"bio"_s,
        u"country"_s,      u"display_email"_s, u"facebook_url"_s, u"first_name"_s,
        u"ident"_s,        u"is_public"_s,     u"is_confirmed"_s, u"job_title"_s,
        u"last_name"_s,    u"linkedin_url"_s,  u"oid"_s,          u"organization_name"_s,
        u"phone_mobile"_s, u"phone_other"_s,   u"phone_work"_s,   u"state"_s,
        u"suffix"_s,       u"twitter_url"_s,   u"website"_s,      u"website_2"_s,
        u"zipcode"_s,
    };
    return fields;
}

void KVQAttendeeListRequest::setSearchTerm(const MaybeText &searchTerm) {
    if (searchTerm != m_searchTerm)
        clearQueries();
    m_searchTerm = searchTerm;
}

void KVQAttendeeListRequest::setSortType(AttendeeSortType sortType) {
    if (sortType != m_sortType)
        clearQueries();
    m_sortType = sortType;
}

void KVQAttendeeListRequest::setFields(const std::optional<QStringList> &fields) {
    const QStringList &chosen = fields ? *fields : defaultFields();
    if (chosen != m_fields)
        clearQueries();
    m_fields = chosen;
}

void KVQAttendeeListRequest::createQueries() {
    if (!m_rowOrderQuery.isEmpty())
        return;
    if (m_fields.isEmpty())
        m_fields = defaultFields();

    const bool hidesInvisible = KVQFeatureFlags::hideAttendeeEnabled();
    const QString plainWhere = hidesInvisible ? u"WHERE "_s + kVisibleCondition : QString();
    const QString searchPrefix = hidesInvisible ? kVisibleCondition + u" AND"_s : QString();
    const bool isSearch = lf_hasVisibleText(m_searchTerm);
    const QString wherePart = isSearch ? formatText("WHERE %@ (%@)", searchPrefix, searchCondition()) : plainWhere;

    const Ordering ordering = orderingFor(m_sortType);
    m_wherePart = wherePart;
    m_orderPart = ordering.orderPart;
    m_groupExpression = ordering.groupExpression;
    m_rowOrderQuery = rowOrderQuery(isSearch ? std::optional<qsizetype>(kSearchLimit) : std::nullopt);
}

QString KVQAttendeeListRequest::rowOrderQuery(std::optional<qsizetype> limit) const {
    // The rows of the main statement, as database rows with their group. Each order sorts by its group first, so a
    // group's rows stand together and the groups come in the order of the group statement; counting them while
    // reading spares a second pass over the table.
    QString sql = formatText("SELECT rowid AS list_row_id, %@ AS group_field FROM attendees %@ %@", m_groupExpression,
                             m_wherePart, m_orderPart);
    if (limit)
        sql += formatText(" LIMIT %i", *limit);
    return sql;
}

void KVQAttendeeListRequest::clearQueries() {
    m_rowOrderQuery.clear();
}

std::shared_ptr<KVQAttendeeListResult> KVQAttendeeListRequest::result() {
    return resultInDatabaseQueue(currentAttendeeDatabaseQueue());
}

std::shared_ptr<KVQAttendeeListResult> KVQAttendeeListRequest::resultInDatabaseQueue(const KVQDatabaseQueue &queue) {
    createQueries();
    return read(queue, m_rowOrderQuery, kWindowLimit);
}

std::shared_ptr<KVQAttendeeListResult> KVQAttendeeListRequest::firstPage(qsizetype rowCount) {
    return firstPageInDatabaseQueue(currentAttendeeDatabaseQueue(), rowCount);
}

std::shared_ptr<KVQAttendeeListResult> KVQAttendeeListRequest::firstPageInDatabaseQueue(const KVQDatabaseQueue &queue,
                                                                                        qsizetype rowCount) {
    createQueries();
    const qsizetype limit = lf_hasVisibleText(m_searchTerm) ? std::min<qsizetype>(rowCount, kSearchLimit) : rowCount;
    return read(queue, rowOrderQuery(limit), limit);
}

namespace {

/// What one job read of the order of the rows: their database rows, and their groups in order.
struct RowOrder {
    QList<qint64> rowIds;
    Rows groupRows;
};

RowOrder readRowOrder(KVQDatabase &db, const QString &sql, const Value::Object &parameters) {
    RowOrder order;
    std::optional<Value> group;
    qint64 count = 0;
    const auto endGroup = [&] {
        if (count > 0)
            order.groupRows.append({{u"count"_s, count}, {u"group_field"_s, *group}});
    };
    for (ResultSet rows = db.executeQuery(sql, parameters); rows.next();) {
        order.rowIds.append(rows.value(0).toInteger());
        Value field = rows.value(1);
        if (!group || field != *group) {
            endGroup();
            group = std::move(field);
            count = 0;
        }
        ++count;
    }
    endGroup();
    return order;
}

/// Every change that this connection made, the download's writes among them; when it has not moved between two jobs,
/// nothing was written in between.
qint64 changeCount(KVQDatabase &db) {
    return db.valueForQuery(u"SELECT total_changes()"_s).toInteger();
}

} // namespace

std::shared_ptr<KVQAttendeeListResult> KVQAttendeeListRequest::read(const KVQDatabaseQueue &queue,
                                                                    const QString &rowOrder, qsizetype rowsPerTurn) {
    Value::Object parameters;
    if (lf_hasText(m_searchTerm))
        parameters[u"searchTerm"_s] = sqlLikeEscape(*m_searchTerm);
    const QString fields = m_fields.join(u',');
    // Fills the rows of these positions, read by their database rows in one statement however many they are.
    const auto readRows = [&fields](KVQDatabase &db, const QList<qint64> &rowIds, qsizetype from, qsizetype to,
                                    Rows &rows) {
        Value::Array wanted;
        QHash<qint64, qsizetype> positions;
        for (qsizetype index = from; index < to; ++index) {
            wanted.append(rowIds[index]);
            positions.insert(rowIds[index], index);
        }
        const TemporaryValues kept(db, wanted);
        const QString sql =
            u"SELECT rowid AS list_row_id, %1 FROM attendees WHERE rowid IN (%2)"_s.arg(fields, kept.selection());
        for (Value::Object &row : db.resultsForQuery(sql)) {
            const qsizetype index = positions.value(row.take(u"list_row_id"_s).toInteger(), -1);
            if (index >= 0)
                rows[index] = std::move(row);
        }
    };

    // The order and the first rows in one job, then the rest a window a job, so that a download writing meanwhile
    // waits little. A write landing between two jobs would leave rows out or under their old letter, so then the whole
    // list is read again in one job.
    RowOrder order;
    Rows rows;
    qint64 changes = 0;
    queue.inDatabase([&](KVQDatabase &db) {
        order = readRowOrder(db, rowOrder, parameters);
        rows.resize(order.rowIds.size());
        readRows(db, order.rowIds, 0, std::min(rowsPerTurn, order.rowIds.size()), rows);
        changes = changeCount(db);
    });
    bool isCurrent = true;
    for (qsizetype from = rowsPerTurn; isCurrent && from < order.rowIds.size(); from += rowsPerTurn) {
        queue.inDatabase([&](KVQDatabase &db) {
            isCurrent = changeCount(db) == changes;
            if (isCurrent) {
                readRows(db, order.rowIds, from, std::min(from + rowsPerTurn, order.rowIds.size()), rows);
                changes = changeCount(db);
            }
        });
    }
    if (!isCurrent) {
        queue.inDatabase([&](KVQDatabase &db) {
            order = readRowOrder(db, rowOrder, parameters);
            rows = Rows(order.rowIds.size());
            readRows(db, order.rowIds, 0, order.rowIds.size(), rows);
        });
    }
    return KVQAttendeeListResult::attendeeListResultWithGroups(
        order.groupRows, std::move(rows),
        lf_hasText(m_searchTerm) ? KVQAttendeeListResult::ResultType::Search : KVQAttendeeListResult::ResultType::List);
}

} // namespace qh
