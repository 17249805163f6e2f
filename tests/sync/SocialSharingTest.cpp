/*
 * Checks how the networks of a contact are fetched, cached and connected. The helpers fetch and
 * connect turn the callbacks of KVQSocialSharing into return values by waiting for them, cache()
 * writes a row without a request, and cached() reads the rows directly from the database. By
 * changing what the services answer, the tests show which answers may alter those rows. A
 * recording route opener is installed to tell which addresses were opened.
 */
#include "support/platform/Wait.h"
#include "support/sync/RecordingScreens.h"
#include "support/sync/SampleEvent.h"
#include "sync/social/KVQSocialSharing.h"

#include "platform/Port.h"

namespace qh::test {
namespace {

const QString kContact = u"contact-jonas"_s;

class SocialSharing : public testing::Test, public SampleEvent {
protected:
    /// What the cache holds for the contact, as "oid status".
    QStringList cached() const {
        // The oid is made of the network's name, a dot and the contact, so sorting by it gives the
        // networks in alphabetical order and the lists can be compared as they are.
        return test::column(database, u"SELECT oid || ' ' || status FROM social_connections WHERE contact_oid = '%1' "
                                      "ORDER BY oid"_s.arg(kContact));
    }
    KVQSharingServices fetch() {
        std::optional<KVQSharingServices> received;
        sharing.socialSharingForContact(
            kContact, [&](const KVQSharingServices &services) { received = services; },
            [](const Error &error) { ADD_FAILURE() << error.description().toStdString(); });
        EXPECT_TRUE(waitUntil([&] { return received.has_value(); }));
        // If no answer came, the failure is already recorded and an empty list is returned, so a
        // caller has to check the size before it takes an element.
        return received.value_or(KVQSharingServices());
    }
    /// Connects, and answers whether it succeeded, with the service that came back.
    std::pair<bool, KVQSharingServicePtr> connect(const QString &service) {
        std::optional<std::pair<bool, KVQSharingServicePtr>> outcome;
        sharing.connectWithContact(
            kContact, service,
            [&](const KVQSharingServicePtr &held) {
                outcome = {true, held};
            },
            [&](const KVQSharingServicePtr &held, const MaybeError &) {
                // The service is passed on after a failure too, which lets a test check that its
                // state did not change. The error itself is dropped.
                outcome = {false, held};
            });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(std::pair<bool, KVQSharingServicePtr>{});
    }
    void cache(const Value::Object &json) const {
        ASSERT_TRUE(KVQSharingService::serviceFromJSON(Value(json), kContact)->persistToCache());
    }

    KVQSocialSharing sharing;
    RecordingRouteOpener &routes = installPort<RouteOpener, RecordingRouteOpener>();
};

TEST_F(SocialSharing, AContactsNetworksAreFetchedAndReplaceTheCache) {
    // Shows that the contact has no rows beforehand, so those found later come from the fetch.
    EXPECT_TRUE(KVQSocialSharing::cachedSharingForContact(kContact).isEmpty());
    const KVQSharingServices networks = fetch();
    QStringList names;
    for (const KVQSharingServicePtr &service : networks)
        names.append(service->description());
    EXPECT_EQ(names,
              QStringList({"Service: linkedin, status: unconnected (1)", "Service: twitter, status: connected (3)",
                           "Service: website, status: external (4)"}));
    // The rows may be written after the callback has run, hence the wait. They are compared in
    // full afterwards, so that a mismatch prints them.
    EXPECT_TRUE(waitUntil([&] { return cached().size() == 3; }));
    EXPECT_EQ(cached(), QStringList({"linkedin." + kContact + " unconnected", "twitter." + kContact + " connected",
                                     "website." + kContact + " external"}));
    // A network just fetched starts with its default message as the message to send.
    EXPECT_EQ(networks.value(0)->message, networks.value(0)->defaultMessage);
    EXPECT_EQ(services.requests("social_connections").value(0).query["access_token"].toText(), *user()->accessToken());

    // Fewer networks, one of them with missing and null fields.
    services.answer({.path = "social_connections"},
                    R"({"social_connections": [{"service": "twitter", "status": "muted", "message_required": null}]})");
    const KVQSharingServices fewer = fetch();
    ASSERT_EQ(fewer.size(), 1);
    // A status the code has no value for becomes Unknown, while the row below keeps the server's
    // own word, "muted".
    EXPECT_EQ(fewer[0]->sharingStatus(), KVQSharingService::Unknown);
    EXPECT_FALSE(fewer[0]->messageRequired);
    // The rows of the two networks that the shorter list leaves out are gone.
    EXPECT_TRUE(waitUntil([&] { return cached() == QStringList{"twitter." + kContact + " muted"}; }));
    EXPECT_EQ(test::column(database, "SELECT link_url FROM social_connections"), QStringList{""});
}

TEST_F(SocialSharing, AFailedFetchKeepsTheCache) {
    cache({{"service", "twitter"}, {"status", "connected"}});
    // Valid JSON, but an array where an object is expected, so this counts as a failed fetch.
    services.answer({.path = "social_connections"}, "[1, 2]");
    bool failed = false;
    // The call returns the cached networks at once, here the one stored above, and reports on the
    // fetch later through its callbacks.
    EXPECT_EQ(sharing.socialSharingForContact(kContact, {}, [&](const Error &) { failed = true; }).size(), 1);
    EXPECT_TRUE(waitUntil([&] { return failed; }));
    EXPECT_EQ(cached(), QStringList{"twitter." + kContact + " connected"});
}

// The list replaces the cache: an answer without one changes nothing, and a network without a name, or an element that
// is no network, is passed over while the rest are kept. Such a list may have left out a cached network, which stays.
TEST_F(SocialSharing, OnlyAListOfNamedNetworksReplacesTheCache) {
    const struct {
        const char *answer;
        QStringList cached;
    } cases[] = {
        {"{}", {"twitter." + kContact + " connected"}},
        {R"({"social_connections": null})", {"twitter." + kContact + " connected"}},
        {R"({"social_connections": {"service": "linkedin"}})", {"twitter." + kContact + " connected"}},
        {R"({"social_connections": [null, 3, {"status": "connected"}, {"service": "", "status": "pending"},
            {"service": 7}, {"service": "linkedin", "status": "pending"}]})",
         {"linkedin." + kContact + " pending", "twitter." + kContact + " connected"}},
    };
    for (const auto &[answer, expected] : cases) {
        SCOPED_TRACE(answer);
        // Every case starts from the same single row, whatever the one before it left behind.
        KVQSharingService::clearCacheForContact(kContact);
        cache({{"service", "twitter"}, {"status", "connected"}});
        services.answer({.path = "social_connections"}, answer);
        std::optional<bool> succeeded;
        sharing.socialSharingForContact(
            kContact, [&](const KVQSharingServices &) { succeeded = true; }, [&](const Error &) { succeeded = false; });
        ASSERT_TRUE(waitUntil([&] { return succeeded.has_value(); }));
        // The expected rows also tell the expected outcome: only in the last case do they begin
        // with "linkedin", and only that answer counts as a success.
        EXPECT_EQ(*succeeded, expected.first().startsWith(u"linkedin"_s));
        EXPECT_TRUE(waitUntil([&] { return cached() == expected; })) << cached().join(u", "_s).toStdString();
    }
}

TEST_F(SocialSharing, ConnectingSendsTheMessageAndKeepsOneRowPerNetwork) {
    fetch();
    // Connecting starts from the cached network, and a name without a row fails, so the rows must
    // be written before connect is called.
    ASSERT_TRUE(waitUntil([&] { return cached().size() == 3; }));
    services.clearRequests();
    const auto [succeeded, service] = connect("linkedin");
    EXPECT_TRUE(succeeded);
    ASSERT_TRUE(service);
    EXPECT_EQ(service->sharingStatus(), KVQSharingService::Pending);
    const auto requests = services.requests("connect");
    ASSERT_EQ(requests.size(), 1);
    // Nobody has changed the message, so the default one is sent.
    EXPECT_EQ(requests[0].body["connect_request"]["message"].toText(), service->defaultMessage);
    EXPECT_EQ(requests[0].body["access_token"].toText(), *user()->accessToken());
    // The row of "linkedin" went from unconnected to pending in place; no second row was added and
    // the other two are untouched.
    EXPECT_EQ(cached(), QStringList({"linkedin." + kContact + " pending", "twitter." + kContact + " connected",
                                     "website." + kContact + " external"}));
}

// An answer that does not tell the network's new state is no connection: the cached row stays as it was.
TEST_F(SocialSharing, AConnectAnsweredWithoutTheNetworkFails) {
    fetch();
    ASSERT_TRUE(waitUntil([&] { return cached().size() == 3; }));
    // In turn: no network, a null, a network without a name, a different network than the one
    // asked for, and an array in place of an object. The fourth would be a valid state, but for
    // "twitter", and must not be taken over for either network.
    for (const char *answer :
         {"{}", R"({"social_connection": null})", R"({"social_connection": {"status": "pending"}})",
          R"({"social_connection": {"service": "twitter", "status": "pending"}})", "[]"}) {
        SCOPED_TRACE(answer);
        services.answer({.path = "linkedin/connect"}, answer);
        const auto [succeeded, service] = connect("linkedin");
        EXPECT_FALSE(succeeded);
        ASSERT_TRUE(service);
        EXPECT_EQ(service->description(), "Service: linkedin, status: unconnected (1)");
        EXPECT_EQ(cached(), QStringList({"linkedin." + kContact + " unconnected", "twitter." + kContact + " connected",
                                         "website." + kContact + " external"}));
    }
}

TEST_F(SocialSharing, ServerDataChoosesNeitherWhereTheTokenGoesNorWhichScreenOpens) {
    // Three rows with addresses as a server might send them: a foreign host for a network to be
    // connected, a web page for an external one, and an address of the app's own kind for another
    // external one.
    cache({{"service", "linkedin"}, {"status", "unconnected"}, {"connect_url", "https://elsewhere.example/collect"}});
    cache({{"service", "website"}, {"status", "external"}, {"connect_url", "https://www.northlight.example/jonas"}});
    cache({{"service", "debug"}, {"status", "external"}, {"connect_url", "kv://debug"}});
    services.clearRequests();

    EXPECT_FALSE(connect("linkedin").first);
    EXPECT_FALSE(connect("missing").first);
    EXPECT_TRUE(connect("website").first);
    EXPECT_FALSE(connect("debug").first);
    // Lets openings that are still queued take place, so that an unwanted one would be in the
    // list.
    drainMainQueue();
    EXPECT_TRUE(services.requests("connect").isEmpty());
    EXPECT_TRUE(services.requests("elsewhere").isEmpty());
    EXPECT_EQ(routes.opened, QStringList{"https://www.northlight.example/jonas"});
}

TEST_F(SocialSharing, AServiceNeedsAContactAndJson) {
    EXPECT_FALSE(KVQSharingService::serviceFromJSON({}, kContact));
    EXPECT_FALSE(KVQSharingService::serviceFromJSON(Value(Value::Object{{"service", "x"}}), std::nullopt));
    const KVQSharingService fresh(kContact);
    // The name comes before the dot, so a service without one has an oid that begins with the dot.
    EXPECT_EQ(fresh.parameters().value("oid").toText(), "." + kContact);
    EXPECT_FALSE(fresh.message);
}

} // namespace
} // namespace qh::test
