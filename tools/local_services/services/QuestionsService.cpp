/*
 * Keeps the questions in the shared state as one array for each session of an event. submit()
 * appends to that array and list() returns it to a moderator, while other accounts get an empty
 * list; both ask the account service for the signed-in account first.
 */
#include "services/QuestionsService.h"

#include <QDateTime>

namespace qh::services {

namespace {

constexpr size_t kLongestQuestion = 250;

// Depends on one fixed ident, whatever the event or session; an account without an ident does not
// moderate.
bool isModerator(const Json &account) {
    return account.value("ident", std::string()) == "maya";
}

} // namespace

QuestionsService::QuestionsService(Router &router, State &state, AccountService &accounts)
    : m_state(state), m_accounts(accounts) {
    if (m_state["questions"].is_null())
        m_state["questions"] = Json::object();
    router.add("POST", "/questions", this, &QuestionsService::submit);
    router.add("GET", "/questions", this, &QuestionsService::list);
}

Reply QuestionsService::submit(const Request &request) {
    const Json &account = m_accounts.signedIn(request);
    const std::string session = request.required("session_oid");
    const std::string event = request.required("event_oid");
    const std::string text = request.required("question");
    // Measured in UTF-16 units, not bytes: "é" counts as one, many emoji as two. Exactly 250 still
    // passes.
    if (QString::fromStdString(text).size() > qsizetype(kLongestQuestion))
        throw Refusal{422, "The question is too long"};
    Json &asked = m_state["questions"][event][session];
    if (!asked.is_array())
        asked = Json::array();
    // Numbers run from "1" within each session. They stay unique because questions are only ever
    // appended; removing one would make a number repeat.
    const Json question = {{"id", std::to_string(asked.size() + 1)},
                           {"question", text},
                           {"asked_by", account.value("ident", std::string())},
                           {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()}};
    asked.push_back(question);
    return Reply::json({{"question", question}}, 201);
}

Reply QuestionsService::list(const Request &request) {
    const Json &account = m_accounts.signedIn(request);
    const std::string session = request.required("session_oid");
    const std::string event = request.required("event_oid");
    // Everyone learns whether they moderate; only moderators see the questions.
    const bool moderates = isModerator(account);
    Json questions = Json::array();
    // A session without questions has no array yet, so the reply keeps the empty one instead of
    // null.
    if (moderates && m_state["questions"][event][session].is_array())
        questions = m_state["questions"][event][session];
    return Reply::json({{"is_moderator", moderates}, {"questions", questions}});
}

} // namespace qh::services
