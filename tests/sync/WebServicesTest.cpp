/*
 * Checks the URLs that the helper builds from the environment, the service origin, the selected
 * event and the values passed in. Each test sets these up first and compares whole strings. An
 * empty optional means that no URL can be built or, from setServiceOrigin, that the origin was
 * accepted.
 */
#include "sync/http/KVQWebServiceClientHelper.h"

#include "platform/Device.h"
#include "platform/Port.h"
#include "support/model/TestEvent.h"
#include "sync/http/ServiceSettings.h"

#include <gtest/gtest.h>

namespace qh::test {

using Services = KVQWebServiceClientHelper;

TEST(WebServices, HostsFollowTheEnvironment) {
    // The custom case shows which port goes where: 443 to the event directory and 8443 to the web
    // service. The other two URLs don't take over the custom host name.
    const std::pair<DeployEnvironment, QStringList> cases[] = {
        {{""},
         {"https://ws.lanternfield.example", "https://events.lanternfield.example", "https://pexlo.example",
          "https://polling.lanternfield.example/polling/v1/"}},
        {{"staging"},
         {"https://ws.staging.lanternfield.example", "https://events.staging.lanternfield.example",
          "https://staging.pexlo.example", "https://polling-dev.lanternfield.example:8016/polling/v1/"}},
        {{"custom", "lab.test", 443, 8443},
         {"https://ws.lab.test:8443", "https://directory.lab.test:443", "https://custom.pexlo.example",
          "https://polling-dev.lanternfield.example:8002/polling/v1/"}},
    };
    for (const auto &[environment, urls] : cases) {
        ServiceSettings::setEnvironment(environment);
        EXPECT_EQ((QStringList{Services::webServiceUrl(), Services::eventDirectoryBaseUrl(), Services::pexloBaseUrl(),
                               Services::surveysUrl()}),
                  urls);
    }
}

TEST(WebServices, TheServiceOriginIsSecureOrLocal) {
    // A refused origin returns an error, hence EXPECT_TRUE. The third entry merely begins like a
    // local address; a path, a user name, a foreign scheme and a missing one are refused too.
    for (const char *origin : {"", "http://example.org", "http://127.0.0.1.example.org", "https://a.example/path",
                               "https://user@a.example", "ftp://localhost", "localhost:80"})
        EXPECT_TRUE(ServiceSettings::setServiceOrigin(origin)) << origin;
    EXPECT_EQ(ServiceSettings::serviceOrigin(), std::nullopt);

    // The closing slash is dropped, or the URL below would have two in a row.
    ASSERT_EQ(ServiceSettings::setServiceOrigin("http://127.0.0.1:8080/"), std::nullopt);
    EXPECT_EQ(Services::questionsServiceUrl(), "http://127.0.0.1:8080/questions");
}

TEST(WebServices, SyncUrlsDeriveFromTheSelectedEvent) {
    // Has to come before the TestEvent: with no event selected there is no URL to derive from.
    EXPECT_EQ(Services::deletedUrlForTableName("pages", "D"), std::nullopt);
    const TestEvent test({{"oid", "ev1"}, {"sync_url", "https://s.example/e/ev1/synchronization/aggregate/:time.js"}});
    EXPECT_EQ(Services::syncAggregateUrlForDateString("D"), "https://s.example/e/ev1/synchronization/aggregate/D.js");
    // Keeps sync_url up to the event's oid and replaces the rest by the table, "deleted" and the
    // date.
    EXPECT_EQ(Services::deletedUrlForTableName("pages", "D"), "https://s.example/e/ev1/pages/deleted/D.js");
    EXPECT_EQ(Services::newAndUpdatedUrlForTableName("pages", ""), std::nullopt);

    ServiceSettings::setServiceOrigin("http://localhost:1");
    EXPECT_EQ(Services::themeSyncUrl(), "http://localhost:1/api/client/events/ev1/theme");
}

TEST(WebServices, RouteValuesCannotSteerTheSignInPages) {
    ServiceSettings::setServiceOrigin("https://a.example");
    // callbackUrl goes out as redirect_uri. The second entry would add another one, but & becomes
    // %26 and = becomes %3D, so it stays a single parameter.
    const Value::Object query{{"callbackUrl", "kv://in"}, {"a&b", "1&redirect_uri=evil"}};
    EXPECT_EQ(Services::authUrlWithParameters(query), "https://a.example/oauth/event_site/authorize"
                                                      "?redirect_uri=kv%3A%2F%2Fin&a%26b=1%26redirect_uri%3Devil");
    EXPECT_EQ(Services::authConfirmUrlWithConfirmationToken("../t?", "e#", "kv://in"),
              "https://a.example/e%23/confirm/..%2Ft%3F?redirect_uri=kv%3A%2F%2Fin&device=" + Device::vendorId());
    // Escaping leaves dots as they are, and a path segment of one or two dots would be resolved to
    // a different path, so such values give no URL.
    EXPECT_EQ(Services::authConfirmUrlWithConfirmationToken("..", "e", {}), std::nullopt);
    EXPECT_EQ(Services::authConfirmUrlWithConfirmationToken("t", ".", {}), std::nullopt);
}

TEST(WebServices, AnOpenEventSignsInThroughThePortalAndOffersItsTokenForMerging) {
    struct Closing : EventClosing {
        bool isClosingEvent() override { return true; }
    };
    ServiceSettings::setServiceOrigin("https://a.example");
    const TestEvent test;
    test.signIn();
    EXPECT_EQ(Services::authUrlWithParameters({}), "https://a.example/login?device=" + Device::vendorId() +
                                                       "&event_oid=" + test.oid + "&merge_token=" + kTestAccessToken);
    // The user is still signed in, but for a closing event the sign-in goes to the event's own
    // page and the token is not offered.
    installPort<EventClosing, Closing>();
    EXPECT_EQ(Services::authUrlWithParameters({}), "https://a.example/oauth/event_site/authorize");
}

} // namespace qh::test
