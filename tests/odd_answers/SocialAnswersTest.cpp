/*
 * Runs the reading and the connecting of a contact's social networks against local services that
 * can be made to answer oddly. Each route in the table says how to trigger the request, what the
 * cache then holds, how to change the services' data and how to tell that the change arrived.
 * Requests go through the sharing object, while results are judged by the rows of the
 * social_connections table, so a route must let the cache writes finish before it reads them.
 */
#include "foundation/OutsideValues.h"
#include "odd_answers/OddAnswers.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/social/KVQSocialSharing.h"

namespace qh::test {
namespace {

const QString kContact = u"contact-jonas"_s;
const QString kNetworksPath = u"/social_connections/"_s + kContact;

/// Maya, who holds Jonas's contact, reading on which networks she stands with him while the services answer oddly.
class SocialAnswers : public testing::TestWithParam<Part>, public SampleEvent {
public:
    /// The cached networks of the contact, each by its row's oid.
    QStringList networks() const {
        // A row reads as oid, tab, status, space, message, such as "linkedin.contact-jonas", a
        // tab, then "pending Later 1". Ordering by oid makes two readings comparable as lists.
        return test::column(database, u"SELECT oid || char(9) || status || ' ' || default_message FROM "
                                      "social_connections WHERE contact_oid = '%1' ORDER BY oid"_s.arg(kContact));
    }
    /// Fetches the contact's networks, and waits until the cache holds what came.
    void fetch() {
        // Success and failure both end the wait, since an odd answer may rightly lead to an error;
        // just a request that calls back neither way fails here.
        bool ended = false;
        sharing.socialSharingForContact(
            kContact, [&](const KVQSharingServices &) { ended = true; }, [&](const Error &) { ended = true; });
        EXPECT_TRUE(waitUntil([&] { return ended; }, kReaderLimit)) << "the fetch never ended";
        // An empty task run through the cache queue comes back after the writes queued before it,
        // so a reading of the table that follows sees them.
        runOnWorker([] { KVQSocialSharing::cacheQueue().sync([] {}); });
    }
    void connect(const QString &service) {
        bool ended = false;
        sharing.connectWithContact(
            kContact, service, [&](const KVQSharingServicePtr &) { ended = true; },
            [&](const KVQSharingServicePtr &, const MaybeError &) { ended = true; });
        EXPECT_TRUE(waitUntil([&] { return ended; }, kReaderLimit)) << "the connect never ended";
    }
    /// Lets the services suggest another message for connecting on LinkedIn.
    void suggest(const QString &message) const {
        const QString path = u"/client/v3/user/events/"_s + sample::kEvent + kNetworksPath;
        const QString token = u"?access_token="_s + *user()->accessToken();
        Value::Array list;
        // The whole list is read and sent back with one message changed, so the other networks
        // stay as the services had them.
        for (Value::Object network :
             outside::objects(services.send(u"GET"_s, path + token).json[u"social_connections"_s], u"the networks")) {
            if (network.value(u"service"_s) == u"linkedin"_s)
                network.insert(u"default_message"_s, message);
            list.append(network);
        }
        services.send(u"PUT"_s, u"/control"_s + path + token, Value::Object{{u"services"_s, list}});
    }
    // Both states are accepted because the message may arrive before or after a connect has
    // changed the status; the text must match the whole row.
    bool suggests(const QString &message) const {
        return networks().contains(u"linkedin."_s + kContact + u"\tpending "_s + message) ||
               networks().contains(u"linkedin."_s + kContact + u"\tunconnected "_s + message);
    }

    // Declared before the sharing object, so the clock is in place when that is constructed and
    // outlives it.
    FakeClock clock;
    KVQSocialSharing sharing;
};

using Route = Reader<SocialAnswers>;

// The table is built once, on the first call, and handed out by reference. The connect route
// fetches in its set-up, so the cache has the contact's networks before the connect is read.
const std::vector<Route> &routes() {
    static const std::vector<Route> all = {
        {
            .name = u"social_networks"_s,
            .path = kNetworksPath,
            .read = [](SocialAnswers &test) { test.fetch(); },
            .stored = [](SocialAnswers &test) { return test.networks(); },
            .change = [](SocialAnswers &test, int round) { test.suggest(u"Later %1"_s.arg(round)); },
            .arrived = [](SocialAnswers &test, int round) { return test.suggests(u"Later %1"_s.arg(round)); },
        },
        {
            .name = u"social_connect"_s,
            .path = kNetworksPath + u"/linkedin/connect"_s,
            .setUp = [](SocialAnswers &test) { test.fetch(); },
            .read = [](SocialAnswers &test) { test.connect(u"linkedin"_s); },
            .stored = [](SocialAnswers &test) { return test.networks(); },
            .change = [](SocialAnswers &test, int round) { test.suggest(u"Later %1"_s.arg(round)); },
            .arrived = [](SocialAnswers &test, int round) { return test.suggests(u"Later %1"_s.arg(round)); },
        },
    };
    return all;
}

QUILLHAVEN_ROUTE_TABLE(SocialAnswers, routes);

} // namespace
} // namespace qh::test
