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

const QString &KVQAttendeeListRequest::query() {
    createQueries();
    return m_query;
}

const QString &KVQAttendeeListRequest::groupHeadersQuery() {
    createQueries();
    return m_groupHeadersQuery;
}

void KVQAttendeeListRequest::createQueries() {
    if (!m_query.isEmpty() && !m_groupHeadersQuery.isEmpty())
        return;
    if (m_fields.isEmpty())
        m_fields = defaultFields();

    const bool hidesInvisible = KVQFeatureFlags::hideAttendeeEnabled();
    const QString plainWhere = hidesInvisible ? u"WHERE "_s + kVisibleCondition : QString();
    const QString searchPrefix = hidesInvisible ? kVisibleCondition + u" AND"_s : QString();
    const bool isSearch = lf_hasVisibleText(m_searchTerm);
    const QString wherePart = isSearch ? formatText("WHERE %@ (%@)", searchPrefix, searchCondition()) : plainWhere;

    const Ordering ordering = orderingFor(m_sortType);
    m_query = formatText("SELECT %@ FROM attendees %@ %@", m_fields.join(u','), wherePart, ordering.orderPart);
    if (isSearch)
        m_query += formatText(" %@", formatText("LIMIT %i", kSearchLimit));
    m_groupHeadersQuery =
        formatText("select count(*) as count, %@ as group_field from (%@) group by %@ order by %@",
                   ordering.groupExpression, m_query, ordering.groupExpression, ordering.groupExpression);
}

void KVQAttendeeListRequest::clearQueries() {
    m_query.clear();
    m_groupHeadersQuery.clear();
}

std::shared_ptr<KVQAttendeeListResult> KVQAttendeeListRequest::result() {
    return resultInDatabaseQueue(currentAttendeeDatabaseQueue());
}

std::shared_ptr<KVQAttendeeListResult> KVQAttendeeListRequest::resultInDatabaseQueue(const KVQDatabaseQueue &queue) {
    createQueries();
    const bool hasTerm = lf_hasText(m_searchTerm);
    Value::Object parameters;
    if (hasTerm)
        parameters[u"searchTerm"_s] = sqlLikeEscape(*m_searchTerm);

    Rows groupRows, attendees;
    queue.inDatabase([&](KVQDatabase &db) {
        groupRows = db.resultsForQuery(m_groupHeadersQuery, parameters);
        attendees = db.resultsForQuery(m_query, parameters);
    });
    return KVQAttendeeListResult::attendeeListResultWithGroups(groupRows, std::move(attendees),
                                                               hasTerm ? KVQAttendeeListResult::ResultType::Search
                                                                       : KVQAttendeeListResult::ResultType::List);
}

} // namespace qh
