#include "sync/accounts/KVQUserHttpClient.h"

#include "database/DatabaseContexts.h"
#include "foundation/Json.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/UrlText.h"
#include "model/event/AppIdentity.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/AccountPorts.h"
#include "model/users/EventUser.h"
#include "model/users/UserGroup.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/ScreenPorts.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "sync/http/ServiceSettings.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

constexpr int kOk = 200;
constexpr int kAccepted = 202;
constexpr int kUnauthorized = 401;
constexpr int kForbidden = 403;

template <class Callback, class... Arguments>
void complete(const Callback &completion, const Arguments &...arguments) {
    if (completion)
        completion(arguments...);
}

bool hasObject(const HttpReply &reply) {
    return !reply.error && reply.object.isObject();
}

void openSignInRoute(const QString &callbackUrl, const QString &options) {
    KVQMetricsManager::sharedInstance().beginAuthentication();
    LFPerformOnMainThread([route = u"kv://authenticate/?callbackUrl="_s + urlEscape(callbackUrl) + options] {
        port<RouteOpener>().openUrl(route);
    });
}

QString accountSwitchOption() {
    return KVQIsAuthenticatedUser() ? u"&choice=switch"_s : QString();
}

void storeAppSetting(const QString &key, const MaybeText &json) {
    KVQSettingsHelper::setValue(json, key, true, SettingsType::App);
}

void changeEventUser(const MaybeText &eventOid, const std::function<void(EventUser &)> &change) {
    if (const EventUser::Ptr stored = EventUser::eventUserForEventOid(eventOid)) {
        change(*stored);
        stored->saveInDatabaseQueue(applicationDatabaseQueue());
    }
}

void storeToken(User &user, const Value &tokenInfo) {
    // Nothing of a former user may survive.
    if (!user.ident() || user.ident() != tokenInfo["user_ident"].asText())
        user.logout();

    const MaybeText token = tokenInfo[kUserAccessTokenKey].asText();
    const MaybeText eventOid = tokenInfo["limited_to"].asText();
    user.setAccessToken(token);
    user.setEventOnly(lf_hasText(eventOid));
    if (!lf_hasText(eventOid))
        return storeAppSetting(kTokenInfoSetting, stringWithJsonObject(tokenInfo));

    EventUser::Ptr stored = EventUser::eventUserForEventOid(eventOid);
    if (!stored)
        stored = EventUser::eventUserWithAccessToken(token);
    // A row kept from an earlier sign-in takes the new token too: the user is restored from it, and would otherwise
    // go back to a token that the service no longer takes.
    stored->accessToken = token;
    stored->eventOid = eventOid;
    stored->saveInDatabaseQueue(applicationDatabaseQueue());
    user.setLimitedEventOid(eventOid);
}

void storeProfile(const UserPtr &user, const Value &answer, const MaybeText &limitedEventOid) {
    UserGroup::replaceUserGroupsFromDict(answer, currentEventDatabaseQueue());
    if (user->userMD5() && user->userMD5() == answer["md5"].asText())
        return;
    // The digest says which profile is stored, and an equal one is not read again: a profile whose first name could
    // not be read is kept without it, so that the next answer brings the name.
    Value::Object account = answer.toObject();
    if (!lf_hasText(answer["extra"]["first_name"].asText()))
        account.remove(u"md5"_s);

    if (user->isEventOnly()) {
        changeEventUser(limitedEventOid, [&](EventUser &stored) { stored.updateWithUserJson(account); });
    } else {
        storeAppSetting(kPreviousUserInfoSetting,
                        KVQSettingsHelper::settingValueForName(kUserInfoSetting, SettingsType::App));
        storeAppSetting(kUserInfoSetting, stringWithJsonObject(account));
    }
    user->reloadUserInfoFromDB();

    KVQMetricsManager &metrics = KVQMetricsManager::sharedInstance();
    metrics.assignMetricsFullName(user->fullName());
    if (const MaybeText id = user->metricsId())
        metrics.assignMetricsId(*id);
    notifications().post(kKVQUserHTTPClientUserUpdatedNotification, {{"user", user}});
}

/// Whether one of the profile's lists of events, of groups or of roles, each of which stands for all there are, holds
/// elements of which none can be read.
bool hasUnreadList(const Value &extra) {
    QList<Value> lists = {extra["event_oids"], extra["blocked_event_oids"],
                          extra["visible_on_attendee_list_event_oids"], extra["messaging_activated_event_oids"],
                          extra["admin_attributes"]["event_oids"]};
    for (const Value &groups : extra["event_group_oids"].toObject())
        lists.append(groups);
    const bool hasUnreadRoles =
        !extra["roles"].toArray().isEmpty() && std::ranges::none_of(extra["roles"].toArray(), &Value::isObject);
    return hasUnreadRoles || std::ranges::any_of(lists, [](const Value &list) {
               return !list.toArray().isEmpty() && outside::ids(list).isEmpty();
           });
}

void storeAssociations(const User &user, const Value &associations, const MaybeText &limitedEventOid) {
    const MaybeText json = stringWithJsonObject(associations);
    if (user.isEventOnly())
        changeEventUser(limitedEventOid, [&](EventUser &stored) { stored.associatedEvents = json; });
    else
        storeAppSetting(kAssociatedEventsSetting, json);
}

/// The downloads answer as it is kept. Its list stands for every event downloaded: an element of it that is no oid
/// may stand for any of those kept, which then all stay beside the oids that it does hold.
Value keptDownloads(const Value &reply) {
    const Value listed = reply["extra"]["downloaded_event_oids"];
    if (std::ranges::all_of(listed.toArray(), [](const Value &element) { return outside::id(element).has_value(); }))
        return reply;
    QStringList oids = outside::ids(listed);
    const Value kept =
        KVQSettingsHelper::dictionaryFromSettingValueJsonForSettingKey(kDownloadedEventsSetting, SettingsType::App);
    for (const QString &oid : outside::ids(kept["extra"]["downloaded_event_oids"])) {
        if (!oids.contains(oid))
            oids.append(oid);
    }
    Value::Object extra = reply["extra"].toObject();
    extra.insert(u"downloaded_event_oids"_s, oids);
    Value::Object whole = reply.toObject();
    whole.insert(u"extra"_s, extra);
    return whole;
}

void catchUpAfterSignIn() {
    if (const auto manager = port<BackgroundManagers>().eventBackgroundManager()) {
        // What the user keeps on another device comes at once, not with the next timed sync a minute later.
        manager->runBackgroundProcessWithIdentifier(kKVQAggregateSync);
        manager->runBackgroundProcessWithIdentifier(kKVQContactSync);
        manager->runBackgroundProcessWithIdentifier(kKVQAttendeeListSync);
    }
    mainQueue().async([] {
        if (const Event::Ptr event = Event::selectedEvent(); event && !event->isPreviewEvent())
            port<EventAccessCheck>().recheckAccessToSelectedEvent();
    });
}

/// Whether the token is limited to an event other than the open one, whose user is signing in: that user would hold a
/// token filed under another event, and show a sign-in without a name.
bool isForAnotherEvent(const User &user, const Value &tokenInfo) {
    const MaybeText limit = tokenInfo["limited_to"].asText();
    return lf_hasText(limit) && User::eventUser().get() == &user && limit != Event::selectedEventOid();
}

/// What the user is told of a code that the service refused (a 4xx): its own words, when it gives some.
MaybeText refusalOf(const HttpReply &reply) {
    constexpr qsizetype kLongestRefusal = 300;
    if (!reply.error || reply.statusCode() < 400 || reply.statusCode() >= 500)
        return std::nullopt;
    if (const MaybeText said = reply.object.isObject() ? reply.object["error"].asText() : std::nullopt;
        lf_hasVisibleText(said))
        return said->trimmed().left(kLongestRefusal);
    return reply.error->localizedDescription();
}

InviteResult inviteResult(const HttpReply &reply) {
    const Value code = reply.error ? Value() : reply.object["result_code"];
    if (reply.statusCode() == kAccepted && code == "invitation_requested")
        return InviteResult::InvitationRequested;
    if (reply.statusCode() == kOk && code == "confirmation_resent")
        return InviteResult::ConfirmationResent;
    if (reply.statusCode() == kOk && code == "user_already_confirmed")
        return InviteResult::UserAlreadyConfirmed;
    return InviteResult::Failed;
}

struct HttpAccountService final : AccountService {
    std::shared_ptr<KVQUserHttpClient> makeClient(const UserPtr &user) override {
        return std::make_shared<KVQUserHttpClient>(user);
    }

    void invalidateToken(User &user, const QString &token) override { user.httpClient()->invalidateToken(token); }

    void fetchUserTokenInformation(User &user, std::function<void(const Value &)> completion) override {
        user.httpClient()->fetchUserTokenInformation(
            [completion](const Value &reply, TokenCheckError, const MaybeError &) { completion(reply); });
    }
};

} // namespace

void installAccountService() {
    installPort<AccountService, HttpAccountService>();
}

KVQUserHttpClient::KVQUserHttpClient(const UserPtr &user)
    : KVQBaseHttpClient(KVQWebServiceClientHelper::plinthworksUrl()), m_user(user) {}

void KVQUserHttpClient::authenticateToLanternField() {
    authenticateToLanternFieldWithCallbackUrl(appUrlScheme().value_or(QString()));
}

void KVQUserHttpClient::authenticateToLanternFieldWithCallbackUrl(const QString &callbackUrl) {
    logDebug("Authenticating");
    openSignInRoute(callbackUrl, accountSwitchOption());
}

void KVQUserHttpClient::signUpToLanternField() {
    signUpToLanternFieldWithCallbackUrl(appUrlScheme().value_or(QString()));
}

void KVQUserHttpClient::signUpToLanternFieldWithCallbackUrl(const QString &callbackUrl) {
    logDebug("Authenticating");
    openSignInRoute(callbackUrl, u"&sign_up=yes"_s + accountSwitchOption());
}

void KVQUserHttpClient::reAuthenticateToLanternFieldAfterTimeout() {
    logDebug("Re Logging in");
    openSignInRoute(appUrlScheme().value_or(QString()), u"&logout=inactivity"_s);
}

QString KVQUserHttpClient::eventAssociationPath() {
    return KVQWebServiceClientHelper::plinthworksUrl() + u"/client/v3/user/event_associations"_s;
}

MaybeText KVQUserHttpClient::eventDownloadsPath() {
    const MaybeText oid = appOid();
    if (!lf_hasText(oid))
        return std::nullopt;
    return formatText("%@/client/v3/user/apps/%@/event_downloads", KVQWebServiceClientHelper::plinthworksUrl(),
                      lf_stringByEncodingURLParameter(*oid));
}

void KVQUserHttpClient::fetchAndPersistTokenForCode(const MaybeText &code, Completion completion,
                                                    std::function<void(const QString &refusal)> refused) {
    const MaybeText clientId = ServiceSettings::oauthClientId();
    const MaybeText clientSecret = ServiceSettings::oauthClientSecret();
    if (!lf_hasText(code) || !lf_hasText(clientId) || !lf_hasText(clientSecret)) {
        logDebug("Couldn't fetch token, missing params");
        return complete(completion, false);
    }

    const Value::Object parameters{{"client_id", clientId},
                                   {"client_secret", clientSecret},
                                   {"code", code},
                                   {"metric_id", KVQMetricsManager::metricsID()}};
    HttpRequest exchange = request(u"GET"_s, u"oauth/access_token"_s, parameters);
    // The first exchange spends the code, so a second would sign the user out.
    exchange.isRepeatable = false;
    const auto handle = [weakUser = m_user, completion, refused](const HttpReply &reply) {
        const UserPtr user = weakUser.lock();
        if (!user)
            return complete(completion, false);
        if (reply.error || !lf_isStringWithAnyText(reply.object[kUserAccessTokenKey])) {
            user->logout();
            // The request names the code and the app's secret, so only its error and status are told.
            if (reply.error)
                logError("The sign-in's code could not be exchanged for a token: %@, status %d",
                         reply.error->localizedDescription(), reply.statusCode());
            else
                logError("No data found in response");
            if (const MaybeText refusal = refusalOf(reply); refusal && refused)
                refused(*refusal);
            return complete(completion, false);
        }
        if (isForAnotherEvent(*user, reply.object)) {
            user->logout();
            logError("The token is limited to another event");
            if (refused)
                refused(QuillhavenStrings::SignInLimitedToAnotherEventMessage());
            return complete(completion, false);
        }
        storeToken(*user, reply.object);
        KVQMetricsManager::sharedInstance().endAuthenticationWasIgnored(false);
        user->httpClient()->fetchAndPersistUserInfo([user, completion](bool) {
            // The sign-in stands without a profile, unless asking for one has ended it.
            complete(completion, user->isAuthenticated());
            catchUpAfterSignIn();
        });
    };
    enqueue(operationWithRequest(std::move(exchange), handle));
}

void KVQUserHttpClient::fetchUserTokenInformation(
    std::function<void(const Value &, TokenCheckError, const MaybeError &)> completion) {
    const QString path =
        u"/oauth/%1/check"_s.arg(lf_stringByEncodingURLParameter(Event::selectedEventOid().value_or(QString())));
    const auto operation = authorizedOperation(u"GET"_s, path, {}, [=](const HttpReply &reply, const UserPtr &) {
        if (hasObject(reply))
            complete(completion, reply.object, TokenCheckError::None, MaybeError());
        else if (reply.statusCode() == kUnauthorized)
            complete(completion, Value(), TokenCheckError::InvalidToken, MaybeError());
        else
            complete(completion, Value(), TokenCheckError::Failed, reply.error);
    });
    if (!operation) {
        logDebug("Couldn't check the token, no token!");
        return complete(completion, Value(), TokenCheckError::InvalidToken, MaybeError());
    }
    enqueue(operation);
}

void KVQUserHttpClient::invalidateToken(const MaybeText &token) {
    if (!token)
        return;
    post(u"oauth/logout"_s, Value::Object{{kUserAccessTokenKey, token}}, [](const HttpReply &reply) {
        if (reply.error)
            logError("Failed to logout: %@", reply.error->localizedDescription());
    });
}

void KVQUserHttpClient::fetchAndPersistUserInfo(Completion completion) {
    if (const auto operation = fetchAndPersistUserInfoOperation(std::move(completion)))
        enqueue(operation);
}

HttpOperationPtr KVQUserHttpClient::fetchAndPersistUserInfoOperation(Completion completion) {
    const auto handle = [completion, eventOid = limitedEventOid()](const HttpReply &reply, const UserPtr &user) {
        if (reply.error)
            logError("Error fetching user info: %@", reply.error);
        // An answer that names no account, `{}` among them, would wipe the profile and the user's groups; one with a
        // list of events, groups or roles of which none can be read would take the place of those stored.
        const bool namesAccount = user && hasObject(reply) && outside::id(reply.object["extra"]["ident"]);
        if (user && hasObject(reply) && !namesAccount)
            logError("The profile answer names no account, and is not stored");
        const bool isUnread = namesAccount && hasUnreadList(reply.object["extra"]);
        if (isUnread)
            logError("The profile answer lists events, groups or roles of which none can be read, and is not stored");
        const bool isUsable = namesAccount && !isUnread;
        if (isUsable)
            storeProfile(user, reply.object, eventOid);
        complete(completion, isUsable);
    };
    auto operation = authorizedOperation(u"GET"_s, u"oauth/user.json"_s, {}, handle);
    if (!operation) {
        logDebug("Couldn't get user info, no token!");
        complete(completion, false);
    }
    return operation;
}

void KVQUserHttpClient::fetchAndPersistAssociatedEvents(Job completion) {
    const auto handle = [completion, eventOid = limitedEventOid()](const HttpReply &reply, const UserPtr &user) {
        // One that lists no events, `{}` among them, would take the stored list's place; so would one that lists
        // events of which none can be read, though they may be those stored.
        const Value events = reply.object["event_oids"];
        const bool isUnread = !events.toArray().isEmpty() && outside::ids(events).isEmpty();
        if (isUnread)
            logError("None of the %@ events that the user attends could be read, and they are not stored",
                     events.toArray().size());
        if (user && hasObject(reply) && events.isArray() && !isUnread)
            storeAssociations(*user, reply.object, eventOid);
        complete(completion);
    };
    const auto operation = authorizedOperation(u"GET"_s, eventAssociationPath(), {}, handle);
    if (!operation) {
        logDebug("Couldn't fetch associated events, no token!");
        return complete(completion);
    }
    enqueue(operation);
}

void KVQUserHttpClient::fetchAndPersistAllUserRelatedData() {
    fetchAndPersistUserInfo();
    fetchAndPersistAssociatedEvents();
    fetchAndPersistDownloadedEvents();
}

void KVQUserHttpClient::fetchAndPersistDownloadedEvents(Job completion) {
    if (const auto operation = fetchAndPersistDownloadedEventsOperation(std::move(completion)))
        enqueue(operation);
}

HttpOperationPtr KVQUserHttpClient::fetchAndPersistDownloadedEventsOperation(Job completion) {
    // Only what was stored is reported: neither a failure, nor a reply that is no object, nor a request that was
    // never made calls back.
    return downloadsOperation(u"GET"_s, {}, [completion](const MaybeError &error, bool isStored) {
        if (error)
            return logError("failed to update downloaded events with error: %@", error);
        if (isStored)
            complete(completion);
    });
}

void KVQUserHttpClient::registerUserForDownloadedEvent(const MaybeText &eventOid) {
    changeDownloadedEvents(u"POST"_s, eventOid, u"register"_s);
}

void KVQUserHttpClient::unregisterUserForDownloadedEvent(const MaybeText &eventOid) {
    changeDownloadedEvents(u"DELETE"_s, eventOid, u"unregister"_s);
}

void KVQUserHttpClient::persistDownloadedEvents(const Value &reply) {
    storeAppSetting(kDownloadedEventsSetting, stringWithJsonObject(keptDownloads(reply)));
}

void KVQUserHttpClient::associateUserToEvent(const MaybeText &eventOid,
                                             std::function<void(bool, const MaybeError &)> completion) {
    const UserPtr user = userObject();
    if (!lf_hasText(eventOid) || !user || !user->uid() || !user->isAuthenticated())
        return complete(completion, false, MaybeError());

    const Value::Object parameters{{"event_oid", eventOid}, {kUserAccessTokenKey, user->accessToken()}};
    const void *const sender = this;
    post(u"client/v3/user/event_associations"_s, parameters, [=, weakUser = m_user](const HttpReply &reply) {
        if (const UserPtr associated = weakUser.lock(); associated && !reply.error) {
            notifications().post(kKVQUserHTTPClientDidAssociateUserToEventNotification,
                                 {{"user", associated}, {"event", eventOid}}, sender);
        }
        const bool isRefusal = reply.statusCode() == kUnauthorized || reply.statusCode() == kForbidden;
        complete(completion, !reply.error, isRefusal ? MaybeError() : reply.error);
    });
}

void KVQUserHttpClient::requestInviteForEvent(const MaybeText &eventOid, const MaybeText &firstName,
                                              const MaybeText &lastName, const MaybeText &email,
                                              std::function<void(InviteResult)> completion) {
    const MaybeText token = accessToken();
    if (!lf_hasText(firstName) || !lf_hasText(lastName) || !lf_hasText(email) || !lf_hasText(token))
        return complete(completion, InviteResult::Failed);

    const Value::Object parameters{{"event_oid", eventOid},
                                   {"first_name", firstName},
                                   {"last_name", lastName},
                                   {"email", email},
                                   {kUserAccessTokenKey, token}};
    post(u"client/v3/user/request_attendance"_s, parameters,
         [completion](const HttpReply &reply) { complete(completion, inviteResult(reply)); });
}

MaybeText KVQUserHttpClient::accessToken() const {
    const UserPtr user = userObject();
    return user ? user->accessToken() : std::nullopt;
}

MaybeText KVQUserHttpClient::limitedEventOid() const {
    const UserPtr user = userObject();
    return user ? user->limitedEventOid() : std::nullopt;
}

HttpOperationPtr KVQUserHttpClient::authorizedOperation(const QString &method, const QString &path,
                                                        Value::Object parameters, ReplyHandler handler) {
    const MaybeText token = accessToken();
    if (!lf_hasText(token))
        return nullptr;
    parameters.insert(kUserAccessTokenKey, token);
    return operationWithRequest(request(method, path, parameters), [=, weakUser = m_user](const HttpReply &reply) {
        UserPtr user = weakUser.lock();
        if (user && user->accessToken() != token)
            user.reset();
        if (user && reply.statusCode() == kUnauthorized)
            user->logout();
        handler(reply, user);
    });
}

HttpOperationPtr
KVQUserHttpClient::downloadsOperation(const QString &method, const Value::Object &parameters,
                                      std::function<void(const MaybeError &, bool isStored)> completion) {
    const UserPtr owner = userObject();
    const MaybeText path = eventDownloadsPath();
    if (!owner || owner->isEventOnly() || !path)
        return nullptr;
    auto operation = authorizedOperation(method, *path, parameters, [=](const HttpReply &reply, const UserPtr &user) {
        const bool isStored = user && hasObject(reply) && reply.object["extra"]["downloaded_event_oids"].isArray();
        if (isStored)
            persistDownloadedEvents(reply.object);
        completion(reply.error, isStored);
    });
    if (!operation)
        logDebug("Couldn't fetch downloaded events, no token!");
    return operation;
}

void KVQUserHttpClient::changeDownloadedEvents(const QString &method, const MaybeText &eventOid, const QString &verb) {
    if (!lf_hasText(eventOid))
        return;
    const auto logFailure = [=](const MaybeError &error, bool) {
        if (error)
            logError("Failed to %@ event with oid %@, because:%@", verb, eventOid, error->localizedDescription());
    };
    if (const auto operation = downloadsOperation(method, {{"platform", "ios"}, {"event_oid", eventOid}}, logFailure))
        enqueue(operation);
}

} // namespace qh
