/*
 * Tests signing in, profiles, downloads and event membership against the local services, starting
 * with nobody signed in. Some tests go through the web page's flow, others call the user's HTTP
 * client directly; both end in the same stored rows and settings, which the tests read back.
 * Faulty replies are injected by path, and the checks then look at what was kept as well as at the
 * result. The open event's user is stored in the event's database, the application's user in the
 * app settings.
 */
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/Url.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/EventUser.h"
#include "platform/LogComponent.h"
#include "platform/Port.h"
#include "platform/http/UrlError.h"
#include "support/foundation/FeatureFlags.h"
#include "support/platform/Printers.h"
#include "support/platform/RawServer.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/RecordingScreens.h"
#include "support/sync/SampleEvent.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/accounts/WebAuthFlow.h"
#include "sync/http/ServiceSettings.h"

#include <QRegularExpression>

#include <gmock/gmock.h>

namespace qh::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Reads the stored setting and not the user in memory, so a check on it shows what was persisted.
Value appSetting(const QString &key) {
    return KVQSettingsHelper::dictionaryFromSettingValueJsonForSettingKey(key, SettingsType::App);
}

/// Makes a call and waits for the first argument of its completion.
template <class Result, class Call>
Result resultOf(Call call) {
    // The optional tells a result of false from one that has not arrived.
    std::optional<Result> result;
    // Further arguments of the completion are accepted and dropped, so one helper fits callbacks
    // of different shapes.
    call([&](Result value, const auto &...) { result = value; });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    // After a timeout a default value such as false is returned. The failure is already recorded,
    // so the test goes on without throwing.
    return result.value_or(Result());
}

struct Account : testing::Test, SampleEvent {
    Account() : SampleEvent({.ident = std::nullopt}) {}

    bool exchange(const UserPtr &user, const QString &ident) {
        // The code comes straight from the local services, so no sign-in page is loaded. It is
        // fetched even when the client has been pointed at another server.
        const QString code = services.authorizationCode(ident);
        return resultOf<bool>([&](auto done) { user->httpClient()->fetchAndPersistTokenForCode(code, done); });
    }

    bool fetchProfile(const UserPtr &user) {
        return resultOf<bool>([&](auto done) { user->httpClient()->fetchAndPersistUserInfo(done); });
    }

    // Serves as a marker for the signed-in user's own data: whether it is still there shows if a
    // wipe took place.
    void addBookmark() { insert("bookmarks", {{"oid", "b1"}, {"entity_record_oid", "talk-1"}}); }
    QStringList bookmarks() { return column("SELECT oid FROM bookmarks"); }

    /// Where the sign-in page leads when that account is picked.
    QString redirectFor(const QString &ident) {
        const QString page = WebAuthFlow::pageUrl({{kCallbackUrlKey, "kv://schedule"}});
        // The link is found by the account's id in the page's markup, and its escaped ampersands
        // are restored to give a usable address. An account that the page does not list gives an
        // empty string.
        const QRegularExpression link(uR"re(id="sign-in-%1" href="([^"]*)")re"_s.arg(ident));
        return link.match(QString::fromUtf8(services.send("GET", page).body)).captured(1).replace("&amp;", "&");
    }

    RecordingRouteOpener &routes = installPort<RouteOpener, RecordingRouteOpener>();
    NoticeRecorder updates{kKVQUserHTTPClientUserUpdatedNotification};
    int closeCount = 0;
    // Stands for a screen that closes at once: what is to follow the closing runs immediately. The
    // count tells tests that the flow has ended, whether or not the sign-in succeeded.
    WebAuthFlow flow{[this](const Job &afterwards) {
        ++closeCount;
        afterwards();
    }};
};

TEST_F(Account, TheEventsPageSignsInToTheEventAndReturnsToTheCallback) {
    const LogRecorder log;
    const QString redirect = redirectFor(sample::kPatron);
    // Finding the redirect loaded the sign-in page, which would otherwise appear in the request
    // lines checked below.
    services.clearRequests();

    setLogged(LogComponent::WebView, true);
    EXPECT_TRUE(flow.shouldStartLoad(services.origin() + "/login"));
    EXPECT_TRUE(flow.shouldStartLoad(services.origin() + "/login", "POST"));
    for (const char *method : {"GET", "POST"}) {
        EXPECT_TRUE(log.contains("Loading " + services.origin() + "/login with method " + method + "\n"))
            << log.text().toStdString();
    }
    // False keeps the web view from loading the redirect, as the flow takes over from here.
    EXPECT_FALSE(flow.shouldStartLoad(redirect));
    // Reporting the same address as loaded must not exchange the code again: the request lines
    // below hold a single token request.
    flow.didFinishLoad(redirect);
    ASSERT_TRUE(waitUntil([&] { return closeCount > 0; }));

    EXPECT_THAT(services.requestLines(), ElementsAre("GET /oauth/access_token", "GET /oauth/user.json"));
    EXPECT_TRUE(flow.successfulLogin());
    EXPECT_THAT(routes.opened, ElementsAre(redirect));
    EXPECT_EQ(user()->ident(), sample::kPatron);
    EXPECT_EQ(EventUser::eventUserForEventOid(oid)->accessToken, user()->accessToken());
    // An event's sign-in leaves the application's token setting empty.
    EXPECT_TRUE(appSetting(kTokenInfoSetting).isNull());
    EXPECT_THAT(column("SELECT oid FROM user_groups"), ElementsAre(sample::kPatronGroup));
    EXPECT_EQ(updates.count(), 1);
    // Checked with web view logging on, when the addresses loaded are written to the log.
    EXPECT_FALSE(log.contains(*user()->accessToken()));
}

TEST_F(Account, AFailedExchangeSignsOutAndStillClosesTheScreen) {
    // A server error, JSON that is no object, and an object without a token: the last two come
    // with status 200, so the status alone does not make a sign-in.
    const std::tuple<QByteArray, int, QString> replies[] = {
        {"{}", 500, u"could not be exchanged for a token: Request failed: Internal Server Error (500), status 500"_s},
        {"[]", 200, u"No data found in response"_s},
        {R"({"user_ident": "maya"})", 200, u"No data found in response"_s}};
    for (const auto &[body, status, logged] : replies) {
        SCOPED_TRACE(body.toStdString());
        // Each round begins signed in, so that the sign-out is a change that can be seen.
        signIn();
        closeCount = 0;
        services.answer({.path = "access_token"}, body, status);
        const LogRecorder log;
        const QString redirect = redirectFor(sample::kAttendee);
        flow.shouldStartLoad(redirect);
        ASSERT_TRUE(waitUntil([&] { return closeCount > 0; }));
        EXPECT_FALSE(flow.successfulLogin());
        EXPECT_FALSE(user()->isAuthenticated());
        EXPECT_TRUE(appSetting(kTokenInfoSetting).isNull());
        // The failure is told, and neither the code nor the app's secret with it.
        EXPECT_TRUE(log.contains(logged)) << log.text().toStdString();
        const MaybeText code = Url::fromString(redirect)->queryParameters().value_or(Value::Object())["code"].asText();
        // Makes sure that there is a code to look for before it is dereferenced and searched for
        // in the log.
        ASSERT_TRUE(lf_hasText(code));
        EXPECT_FALSE(log.contains(*code));
        EXPECT_FALSE(log.contains(*ServiceSettings::oauthClientSecret()));
    }
}

TEST_F(Account, TheCodeIsSentOnceEvenWhenTheConnectionDrops) {
    const RawServer dropping;
    // The account service now talks to a server that gives no usable reply, while the code itself
    // still comes from the local services.
    ASSERT_EQ(ServiceSettings::setServiceOrigin(dropping.url().chopped(1)), std::nullopt);
    const LogRecorder log;
    EXPECT_FALSE(exchange(user(), sample::kAttendee));
    // An OAuth authorization code is good for one use, so a request that may have reached the
    // server is not repeated.
    EXPECT_EQ(dropping.requests(), 1);
    EXPECT_TRUE(log.contains(u"could not be exchanged for a token"_s)) << log.text().toStdString();
}

TEST_F(Account, SigningInAgainKeepsTheUsersDataButAnotherAccountDoesNot) {
    const MaybeText formerToken = signIn(sample::kEventOnly)->accessToken();
    addBookmark();
    ASSERT_TRUE(exchange(user(), sample::kEventOnly));
    user()->reloadUserInfoFromDB();
    EXPECT_TRUE(user()->isAuthenticated());
    // The token is a new one, so the bookmark is kept because the account is the same and not
    // because nothing happened.
    EXPECT_NE(user()->accessToken(), formerToken);
    EXPECT_THAT(bookmarks(), ElementsAre("b1"));

    // A different account takes over the same event, and the former user's bookmark must not pass
    // to it.
    flow.shouldStartLoad(redirectFor(sample::kAttendee));
    ASSERT_TRUE(waitUntil([&] { return closeCount > 0; }));
    EXPECT_EQ(user()->ident(), sample::kAttendee);
    EXPECT_THAT(bookmarks(), IsEmpty());
    // The service is also told to end the former session. The request may come after the screen
    // has closed, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return services.requests("oauth/logout").size() == 1; }));
}

TEST_F(Account, TheApplicationsUserIsKeptInSettingsAndOnlyAChangedProfileIsAnnounced) {
    const UserPtr admin = User::applicationUser();
    ASSERT_TRUE(exchange(admin, sample::kAttendee));
    EXPECT_EQ(appSetting(kTokenInfoSetting)[kUserAccessTokenKey], admin->accessToken());
    EXPECT_TRUE(fetchProfile(admin));
    // The exchange and the fetch together give one notice, as the second brings nothing new. The
    // changed name below makes it two.
    EXPECT_EQ(updates.count(), 1);
    EXPECT_TRUE(appSetting(kPreviousUserInfoSetting).isNull());

    services.changeAccount(sample::kAttendee, {{"first_name", "Maja"}});
    EXPECT_TRUE(fetchProfile(admin));
    EXPECT_EQ(updates.count(), 2);
    EXPECT_EQ(admin->firstName(), "Maja");
    // The profile from before the change is kept beside the new one, so the setting still has
    // `Maya` while the user is already `Maja`.
    EXPECT_EQ(appSetting(kPreviousUserInfoSetting)["extra"]["first_name"], "Maya");

    const auto downloads = [] { return appSetting(kDownloadedEventsSetting)["extra"]["downloaded_event_oids"]; };
    admin->httpClient()->registerUserForDownloadedEvent(sample::kPastEvent);
    // Registering and unregistering are called without a completion, so the stored list is polled
    // until it shows the change.
    EXPECT_TRUE(waitUntil([&] { return downloads().toTextList().contains(sample::kPastEvent); }));
    admin->httpClient()->unregisterUserForDownloadedEvent(sample::kPastEvent);
    EXPECT_TRUE(waitUntil([&] { return !downloads().toTextList().contains(sample::kPastEvent); }));
    admin->httpClient()->fetchAndPersistAssociatedEvents();
    EXPECT_TRUE(waitUntil([&] { return appSetting(kAssociatedEventsSetting).contains("event_oids"); }));
}

// The events that the user attends stand for all of them: a list of which none can be read leaves those stored.
TEST_F(Account, AListOfEventsOfWhichNoneCanBeReadLeavesTheStoredOnes) {
    const UserPtr admin = User::applicationUser();
    ASSERT_TRUE(exchange(admin, sample::kAttendee));
    // Returns what is stored once the fetch has called back, so the answers below can be compared
    // with the first, good one.
    const auto fetchAssociations = [&] {
        bool done = false;
        admin->httpClient()->fetchAndPersistAssociatedEvents([&] { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return appSetting(kAssociatedEventsSetting)["event_oids"].toTextList();
    };
    const QStringList stored = fetchAssociations();
    ASSERT_TRUE(stored.contains(sample::kEvent));
    // Every entry is unusable as an oid: a null in the first list; empty text, a number and an
    // object in the second.
    for (const char *answer : {R"({"event_oids": [null]})", R"({"event_oids": ["", 7, {}]})"}) {
        SCOPED_TRACE(answer);
        services.answer({.path = "event_associations"}, answer);
        EXPECT_EQ(fetchAssociations(), stored);
    }
    // An empty list can be read and says that there are no events, so it does replace the stored
    // ones.
    services.answer({.path = "event_associations"}, R"({"event_oids": []})");
    EXPECT_THAT(fetchAssociations(), IsEmpty());
}

TEST_F(Account, AProfileWhoseFirstNameCannotBeReadLetsTheNextAnswerBringIt) {
    const UserPtr admin = User::applicationUser();
    ASSERT_TRUE(exchange(admin, sample::kAttendee));
    ASSERT_TRUE(fetchProfile(admin));
    int round = 0;
    // No value stands for a name left out.
    for (const std::optional<Value> &unreadable :
         {std::optional<Value>(""), std::optional<Value>(7), std::optional<Value>(), std::optional<Value>(nullptr)}) {
        SCOPED_TRACE(round);
        const QString renamed = u"Later %1"_s.arg(++round);
        services.changeAccount(sample::kAttendee, {{"first_name", renamed}});
        // The faulty answer is the service's current profile with only the first name spoilt. If
        // it were taken as the profile last seen, the good answer that follows could pass for
        // unchanged and the new name would be lost.
        Value::Object account = services.profile(sample::kAttendee), extra = account["extra"].toObject();
        extra.remove(u"first_name"_s);
        if (unreadable)
            extra["first_name"] = *unreadable;
        account["extra"] = extra;
        services.answer({.path = "user.json"}, dataWithJsonObject(account).value_or(QByteArray()));
        // The result is left unchecked, as what counts is that the next fetch brings the name.
        fetchProfile(admin);

        services.clearFaults();
        EXPECT_TRUE(fetchProfile(admin));
        EXPECT_EQ(admin->firstName(), renamed);
    }
}

// A profile answer that is not the account's leaves the name and the groups that decide what the user may see; so does
// one with a list of the events, groups or roles of which none can be read, since it may stand for all those stored.
TEST_F(Account, AProfileWithoutTheAccountsIdentOrWithAnUnreadListChangesNothingStored) {
    const UserPtr patron = signIn(sample::kPatron);
    ASSERT_TRUE(fetchProfile(patron));
    const QStringList groups = column("SELECT oid FROM user_groups");
    ASSERT_EQ(groups, QStringList{sample::kPatronGroup});
    ASSERT_TRUE(patron->isAttendeeInEvent(event));
    ASSERT_TRUE(patron->canSendMessageInEvent(event));
    ASSERT_TRUE(patron->isLeadGathererForEvent(event));
    // The first answer has no ident at all, the second an empty one. Four more follow, each a real
    // profile with one list spoilt.
    QList<QByteArray> answers = {"{}", R"({"extra": {"first_name": "Nobody", "ident": ""}, "md5": "other"})"};
    const Value::Object real = services.profile(sample::kPatron);
    for (const QString &list :
         {u"event_oids"_s, u"messaging_activated_event_oids"_s, u"event_group_oids"_s, u"roles"_s}) {
        Value::Object account = real, extra = account["extra"].toObject();
        const Value onlyANull = Value::Array{Value(nullptr)};
        // Groups are listed per event, so their unreadable list sits under the event's oid. The
        // other three are plain lists.
        extra[list] = list == u"event_group_oids"_s ? Value(Value::Object{{sample::kEvent, onlyANull}}) : onlyANull;
        // A name that the account does not have shows whether any part of a refused answer was
        // stored.
        extra["first_name"] = "Nobody";
        account["extra"] = extra;
        account["md5"] = "other";
        answers.append(dataWithJsonObject(account).value_or(QByteArray()));
    }
    for (const QByteArray &answer : answers) {
        SCOPED_TRACE(answer.toStdString());
        services.answer({.path = "user.json"}, answer);
        EXPECT_FALSE(fetchProfile(patron));
        // Reading the user back from the database shows that the stored row was left alone too,
        // not just the object in memory.
        patron->reloadUserInfoFromDB();
        EXPECT_EQ(patron->firstName(), "Jonas");
        EXPECT_EQ(column("SELECT oid FROM user_groups"), groups);
        EXPECT_TRUE(patron->isAttendeeInEvent(event));
        EXPECT_TRUE(patron->canSendMessageInEvent(event));
        EXPECT_TRUE(patron->isLeadGathererForEvent(event));
    }
}

// A limit without text limits nothing: the sign-in is the application's, as one without a limit is.
TEST_F(Account, ATokenLimitedToNoEventSignsInToTheApplication) {
    const UserPtr admin = User::applicationUser();
    Value::Object reply = services.tokenInfo(sample::kAttendee);
    // Empty text in place of an event's oid must not be taken for a limit to an event.
    reply["limited_to"] = "";
    services.answer({.path = "access_token"}, *dataWithJsonObject(reply));
    ASSERT_TRUE(exchange(admin, sample::kAttendee));
    EXPECT_FALSE(admin->isEventOnly());
    EXPECT_EQ(admin->firstName(), "Maya");

    services.changeAccount(sample::kAttendee, {{"first_name", "Maja"}});
    EXPECT_TRUE(fetchProfile(admin));
    // Reloading after the second fetch shows that both the token and the new name were stored for
    // the application's user.
    admin->reloadUserInfoFromDB();
    EXPECT_EQ(admin->accessToken(), reply[kUserAccessTokenKey].asText());
    EXPECT_EQ(admin->firstName(), "Maja");
}

// The open event's user takes no token that another event's row holds, so it never shows a sign-in without a name.
TEST_F(Account, ATokenLimitedToAnotherEventSignsNobodyInToThisOne) {
    Value::Object reply = services.tokenInfo(sample::kEventOnly);
    // The reply is otherwise a valid one, so the refusal can come only from the event it names.
    reply["limited_to"] = sample::kPrivateEvent;
    services.answer({.path = "access_token"}, *dataWithJsonObject(reply));
    EXPECT_FALSE(exchange(user(), sample::kEventOnly));
    EXPECT_FALSE(user()->isAuthenticated());
    // No row may be left for the open event, or a later reload could find a sign-in there.
    EXPECT_FALSE(EventUser::eventUserForEventOid(oid));
}

TEST_F(Account, TheDownloadedEventsCallBackOnlyOnceTheyAreStored) {
    const UserPtr admin = User::applicationUser();
    int early = 0;
    // Without a token there is nothing to fetch: no operation is made and the callback does not
    // run.
    EXPECT_EQ(admin->httpClient()->fetchAndPersistDownloadedEventsOperation([&] { ++early; }), nullptr);
    ASSERT_TRUE(exchange(admin, sample::kAttendee));
    services.fail({.path = "event_downloads"});
    admin->httpClient()->fetchAndPersistDownloadedEvents([&] { ++early; });
    // Waits until the request has reached the service, since by design no callback will tell of
    // its end. The next fault is set only then, so that it meets the second fetch.
    ASSERT_TRUE(waitUntil([&] { return services.requests("event_downloads").size() == 1; }));
    services.answer({.path = "event_downloads"}, "[]");
    admin->httpClient()->fetchAndPersistDownloadedEvents([&] { ++early; });
    ASSERT_TRUE(waitUntil([&] { return services.requests("event_downloads").size() == 2; }));

    services.clearFaults();
    bool hasArrived = false;
    admin->httpClient()->fetchAndPersistDownloadedEvents([&] { hasArrived = true; });
    ASSERT_TRUE(waitUntil([&] { return hasArrived; }));
    EXPECT_TRUE(appSetting(kDownloadedEventsSetting).contains("extra"));
    // Checked after a successful fetch, which gave the earlier ones time to call back wrongly.
    EXPECT_EQ(early, 0) << "neither without a token, nor after a failure, nor for a reply that is no object";
}

// The list stands for every event downloaded: one that it holds and that is no oid may stand for any kept one.
TEST_F(Account, ADownloadThatCannotBeReadLeavesTheKeptOnes) {
    const UserPtr admin = User::applicationUser();
    ASSERT_TRUE(exchange(admin, sample::kAttendee));
    const auto downloads = [&] {
        // Reads the stored list afresh, and the sorting gives the comparisons below a fixed order.
        admin->reloadDownloadedEventsFromDB();
        QStringList oids = admin->downloadedEventOids();
        oids.sort();
        return oids;
    };
    const auto fetch = [&] {
        bool isStored = false;
        admin->httpClient()->fetchAndPersistDownloadedEvents([&] { isStored = true; });
        return waitUntil([&] { return isStored; });
    };
    // Each event is awaited before the next is registered, so both are stored before the faulty
    // lists arrive.
    for (const QString &event : {sample::kEvent, sample::kPastEvent}) {
        admin->httpClient()->registerUserForDownloadedEvent(event);
        ASSERT_TRUE(waitUntil([&] { return downloads().contains(event); }));
    }

    for (const char *answer : {R"({"extra": {"downloaded_event_oids": [null, "canopy"]}})",
                               R"({"extra": {"downloaded_event_oids": ["canopy", 7, ""]}})"}) {
        SCOPED_TRACE(answer);
        services.answer({.path = "event_downloads"}, answer);
        ASSERT_TRUE(fetch());
        // The readable `canopy` is added, while the two kept events stay although the list does
        // not name them.
        EXPECT_THAT(downloads(), ElementsAre(sample::kFutureEvent, sample::kEvent, sample::kPastEvent));
    }
    // An injected answer serves one request, so this fetch gets the service's own list. All of it
    // can be read, so it replaces the stored one and `canopy` goes.
    ASSERT_TRUE(fetch());
    EXPECT_THAT(downloads(), ElementsAre(sample::kEvent, sample::kPastEvent));
}

TEST_F(Account, OnlyARefusedTokenSignsOutAndWipes) {
    signIn();
    addBookmark();
    // A failure that says nothing about the token: the profile is not fetched, but the sign-in and
    // the bookmark stay.
    services.fail({.path = "user.json"});
    EXPECT_FALSE(fetchProfile(user()));
    EXPECT_THAT(bookmarks(), ElementsAre("b1"));
    EXPECT_EQ(resultOf<TokenState>([&](auto done) { user()->runAccessTokenCheckWithResponse(done); }),
              TokenState::Valid);

    // Now the service refuses the token itself, which ends the sign-in and removes the user's
    // data.
    services.revokeTokens();
    EXPECT_FALSE(fetchProfile(user()));
    EXPECT_FALSE(user()->isAuthenticated());
    EXPECT_THAT(bookmarks(), IsEmpty());
    EXPECT_EQ(user()->httpClient()->fetchAndPersistUserInfoOperation(), nullptr);
}

TEST_F(Account, TheRefusalOfAFormerTokenDoesNotEndANewSignIn) {
    signIn();
    services.revokeTokens();
    EXPECT_FALSE(resultOf<bool>([&](auto done) {
        user()->httpClient()->fetchAndPersistUserInfo(done);
        // The request is already under way with the revoked token when the new sign-in is stored.
        // The refusal arrives later, while the event loop turns, and must be held against the
        // former token only.
        signIn();
    }));
    EXPECT_TRUE(user()->isAuthenticated());
}

TEST_F(Account, JoinsAnEventOrAsksToBeInvited) {
    const auto client = signIn(sample::kNewcomer)->httpClient();
    const NoticeRecorder joined{kKVQUserHTTPClientDidAssociateUserToEventNotification};
    const auto associate = [&] { return resultOf<bool>([&](auto done) { client->associateUserToEvent(oid, done); }); };
    const auto invite = [&](const QString &email) {
        return resultOf<InviteResult>([&](auto done) { client->requestInviteForEvent(oid, "N", "L", email, done); });
    };

    // The fault applies to the first of the two calls. The count of one notice below shows that
    // the failed call announced nothing.
    services.fail({.path = "event_associations"}, 401);
    EXPECT_FALSE(associate());
    EXPECT_TRUE(associate());
    ASSERT_EQ(joined.count(), 1);
    EXPECT_EQ(joined.notices()[0].userInfo["event"], oid);

    EXPECT_EQ(invite("new@example.com"), InviteResult::InvitationRequested);
    // The same request again gives a different result, so the order of these two lines matters.
    EXPECT_EQ(invite("new@example.com"), InviteResult::ConfirmationResent);
    EXPECT_EQ(invite(*user()->email()), InviteResult::UserAlreadyConfirmed);
    EXPECT_EQ(invite(""), InviteResult::Failed);
    // The empty pattern names no path, so the answer meets the next request. A known result code
    // that comes with status 200 still counts as a failure.
    services.answer({}, R"({"result_code": "invitation_requested"})", 200);
    EXPECT_EQ(invite("new@example.com"), InviteResult::Failed);
}

TEST_F(Account, RoutesLeadToTheRightPage) {
    KVQUserHttpClient::signUpToLanternFieldWithCallbackUrl("kv://a?b=c");
    signIn();
    KVQUserHttpClient::authenticateToLanternField();
    KVQUserHttpClient::reAuthenticateToLanternFieldAfterTimeout();
    EXPECT_THAT(routes.opened, ElementsAre("kv://authenticate/?callbackUrl=kv%3A%2F%2Fa%3Fb%3Dc&sign_up=yes",
                                           "kv://authenticate/?callbackUrl=kvquillhaven%3A%2F%2F&choice=switch",
                                           "kv://authenticate/?callbackUrl=kvquillhaven%3A%2F%2F&logout=inactivity"));

    Value::Object query{{kConfirmationTokenKey, "t1"}, {kEventOidKey, "e1"}};
    // The same query gives two forms of address: with the flag on, event and token are parts of
    // the path; with it off, the token is a query parameter.
    setFeatureFlag("Login Update", true);
    EXPECT_TRUE(WebAuthFlow::pageUrl(query).contains("/e1/confirm/t1?"));
    setFeatureFlag("Login Update", false);
    EXPECT_TRUE(WebAuthFlow::pageUrl(query).contains("confirmation_token=t1"));
    // Added to a query that still holds the confirmation token, with the flag off.
    query.insert(kSignUpKey, "yes");
    EXPECT_TRUE(WebAuthFlow::pageUrl(query).contains("choice=sign-up"));
}

TEST(WebAuthFlow, OnlyAPageThatCannotBeShownIsReported) {
    const auto title = [](const QString &url, UrlErrorCode code) {
        // No reported failure becomes an empty title, so the last two cases expect that nothing is
        // shown to the user.
        return WebAuthFlow::didFailLoad(url, urlError(code)).value_or(WebAuthFlow::LoadFailure()).title;
    };
    EXPECT_EQ(title("https://a.example", kUrlErrorNotConnectedToInternet), "Action could not be completed");
    EXPECT_EQ(title("https://a.example", kUrlErrorCannotFindHost), "Invalid URL");
    EXPECT_EQ(title("https://a.example", kUrlErrorCancelled), "");
    // An address of the app's own scheme cannot be loaded as a page, so its failure is expected
    // and not reported.
    EXPECT_EQ(title("kv://schedule", kUrlErrorUnsupportedUrl), "");
}

} // namespace
} // namespace qh::test
