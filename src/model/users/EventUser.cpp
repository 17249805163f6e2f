/*
 * Maps an event's sign-in to a row of the "users" table and keeps the account data there as JSON
 * text. An account arrives through updateWithUserJson, is stored whole, and is parsed again
 * whenever userInfoDictionary is called. Lookups go by event oid in the application database, and
 * a save passes through willSave, which completes the row.
 */
#include "model/users/EventUser.h"

#include "database/DatabaseContexts.h"
#include "database/KVQOidGenerator.h"
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "model/RecordJson.h"
#include "platform/Clock.h"

namespace qh {
namespace {

// Absent or empty text gives no object and does not reach the parser.
std::optional<Value::Object> parsedObject(const MaybeText &json) {
    return lf_hasText(json) ? objectFromJSONString(*json).asObject() : std::nullopt;
}

} // namespace

const EntityClass &EventUser::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<EventUser>("users", {
                                         plain("eventOid", "event_oid", &EventUser::eventOid),
                                         plain("accessToken", "access_token", &EventUser::accessToken),
                                         plain("userJson", "user_json", &EventUser::userJson),
                                         plain("associatedEvents", "associated_events", &EventUser::associatedEvents),
                                         plain("ident", "ident", &EventUser::ident),
                                     });
    return description;
}

EventUser::Ptr EventUser::eventUserForEventOid(const MaybeText &eventOid) {
    // User passes the selected event's oid here, which can be absent; that case ends without a
    // query.
    if (!lf_hasText(eventOid))
        return nullptr;
    return findFirstInDatabaseQueue(applicationDatabaseQueue(), {{"eventOid", eventOid}});
}

EventUser::Ptr EventUser::eventUserWithAccessToken(const MaybeText &accessToken) {
    auto eventUser = std::make_shared<EventUser>();
    eventUser->accessToken = accessToken;
    return eventUser;
}

QString EventUser::defaultIdent() {
    return u"Unknown"_s;
}

std::optional<Value::Object> EventUser::userInfoDictionary() const {
    return parsedObject(userJson);
}

std::optional<Value::Object> EventUser::associatedEventsDictionary() const {
    return parsedObject(associatedEvents);
}

void EventUser::updateWithUserJson(const Value &account) {
    userJson = stringWithJsonObject(account);
    // Duplicates a value of the stored JSON in its own column; a User takes its ident from the
    // JSON instead.
    ident = account["extra"]["ident"].asText();
}

Value EventUser::lf_JSONObject() const {
    return columnsWithValues(*this);
}

void EventUser::lf_updateWithJSONObject(const Value &json) {
    overwriteWithColumns(*this, json);
}

void EventUser::willSave() {
    Entity::willSave();
    // An oid already present is kept, so saving a loaded row again does not change its identity.
    if (!oid)
        oid = KVQOidGenerator::generateOidString();
    updatedAt = Clock::now();
}

} // namespace qh
