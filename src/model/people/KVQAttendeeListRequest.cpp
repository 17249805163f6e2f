#include "model/people/KVQAttendeeListRequest.h"

#include "database/DatabaseContexts.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "platform/Format.h"

namespace qh {
namespace {

const QString kLikeEscape = u"¶"_s;
const QString kVisibleCondition = u"(visible_on_attendee_list = 1 OR visible_on_attendee_list IS NULL)"_s;
const QString kByLastName = u"upper(last_name), upper(first_name)"_s;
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

Ordering orderingFor(AttendeeSortType sortType) {
    const auto byColumn = [](const QString &expression) {
        return Ordering{formatText("ORDER BY upper(%@), %@ ASC, %@", expression, expression, kByLastName), expression};
    };
    switch (sortType) {
    case AttendeeSortType::LastName:
        return {formatText("ORDER BY %@", kByLastName), u"upper(substr(last_name, 1, 1))"_s};
    case AttendeeSortType::State:
        return byColumn(u"upper(ifnull(state, ''))"_s);
    case AttendeeSortType::Company:
        return byColumn(u"upper(ifnull(organization_name, ''))"_s);
    case AttendeeSortType::FirstName:
        break;
    }
    return {u"ORDER BY upper(first_name), upper(last_name)"_s, u"upper(substr(first_name, 1, 1))"_s};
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

QString KVQAttendeeListRequest::rowsQuery(qsizetype limit) const {
    return formatText("SELECT %@ FROM attendees %@ %@ LIMIT %i", m_fields.join(u','), m_wherePart, m_orderPart, limit);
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
    return read(queue, rowOrderQuery(limit), std::min(limit, kWindowLimit));
}

std::shared_ptr<KVQAttendeeListResult> KVQAttendeeListRequest::read(const KVQDatabaseQueue &queue,
                                                                    const QString &rowOrder, qsizetype firstRows) {
    const bool hasTerm = lf_hasText(m_searchTerm);
    Value::Object parameters;
    if (hasTerm)
        parameters[u"searchTerm"_s] = sqlLikeEscape(*m_searchTerm);
    const QString firstRowsQuery =
        rowsQuery(lf_hasVisibleText(m_searchTerm) ? std::min<qsizetype>(firstRows, kSearchLimit) : firstRows);

    // One job, so that a download cannot land between the counts and the rows.
    KVQAttendeeListResult::Snapshot snapshot{.queue = queue, .fields = m_fields};
    queue.inDatabase([&](KVQDatabase &db) {
        std::optional<Value> group;
        qint64 count = 0;
        const auto endGroup = [&] {
            if (count > 0)
                snapshot.groupRows.append({{u"count"_s, count}, {u"group_field"_s, *group}});
        };
        for (ResultSet rows = db.executeQuery(rowOrder, parameters); rows.next();) {
            snapshot.rowIds.append(rows.value(0).toInteger());
            Value field = rows.value(1);
            if (!group || field != *group) {
                endGroup();
                group = std::move(field);
                count = 0;
            }
            ++count;
        }
        endGroup();
        snapshot.firstRows = db.resultsForQuery(firstRowsQuery, parameters);
    });
    return KVQAttendeeListResult::attendeeListResultWithSnapshot(std::move(snapshot),
                                                                 hasTerm ? KVQAttendeeListResult::ResultType::Search
                                                                         : KVQAttendeeListResult::ResultType::List);
}

} // namespace qh
