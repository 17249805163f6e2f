/*
 * Checks the network buttons on an attendee's and a contact's page, from the list the service
 * sends to the outcome of a tap. The fixture makes the event's store the current one before a page
 * opens; networks() waits for the list and reads each button's state back from its colour. Tests
 * then set how the service answers linkedin/connect, tap, and compare the prompt, the route or the
 * buttons. Two of them hold work back, one the queue that keeps the list and one the request
 * itself, to see what the page does in between.
 */
#include "EntityPageTest.h"

#include "detail/sections/contact/KVQSocialConnectionsView.h"
#include "events/launch/KVQEventContextStore.h"
#include "features/card_pages/KVQDetailViewController.h"
#include "kit/controls/Button.h"
#include "platform/Port.h"

#include <QSemaphore>

namespace qh::test {
namespace {

/// The open event with its social-connections service, and Jonas as an attendee and as a contact of the user.
class SocialConnections : public EntityPageTest {
protected:
    // Makes a new sharing object of the program's own class at each call, so the requests really
    // go to the local service and can be counted there.
    struct Services final : EventServiceFactory {
        std::shared_ptr<KVQSocialSharing> makeSocialSharing() override { return std::make_shared<KVQSocialSharing>(); }
    };

    SocialConnections() {
        guide.insert("attendees", {{"oid", "attendee-jonas"},
                                   {"first_name", "Jonas"},
                                   {"last_name", "Adeyemi"},
                                   {"contact_id", "contact-jonas"}});
        guide.insert("contacts", {{"oid", "contact-jonas"},
                                  {"first_name", "Jonas"},
                                  {"last_name", "Adeyemi"},
                                  {"status", "accepted"},
                                  {"shared_or_received", "shared"}});
        // Members are built before this body runs, so the factory is installed and the store made
        // by now.
        KVQEventContextStore::setCurrent(store);
    }
    ~SocialConnections() override {
        // settle() comes first, while the store is still whole. The current store is set through a
        // static call, and would reach into the next test if not put back to null.
        settle();
        store->cleanupContext();
        KVQEventContextStore::setCurrent(nullptr);
    }

    /// The colour of each network's button, as "service state", once the service's list has come.
    QStringList networks() {
        // The website's button stands for the whole list, so this works only where the service
        // lists one. A list that never comes fails here, yet the method goes on and returns what
        // it finds.
        EXPECT_TRUE(waitUntil([&] { return find<Button>("social_connection_website"); }));
        QStringList shown;
        for (const Button *button : findAll<Button>()) {
            if (!button->objectName().startsWith(u"social_connection_"_s))
                continue;
            const QColor color = button->backgroundColor();
            // Stays when the colour is none of the four, so an unexpected look shows up in the
            // compared list.
            const char *state = "other";
            for (const auto &[status, name] : {std::pair{KVQSharingService::Connected, "connected"},
                                               {KVQSharingService::Pending, "pending"},
                                               {KVQSharingService::Unconnected, "unconnected"},
                                               {KVQSharingService::External, "external"}})
                if (color == KVQSocialConnectionsView::colorForStatus(status))
                    state = name;
            // 18 is the length of "social_connection_", so social_connection_linkedin in the
            // pending colour gives "linkedin pending".
            shown.append(button->objectName().mid(18) + u' ' + QString::fromLatin1(state));
        }
        return shown;
    }
    Services &factory = installPort<EventServiceFactory, Services>();
    std::shared_ptr<KVQEventContextStore> store = std::make_shared<KVQEventContextStore>(guide.event);
};

} // namespace

TEST_F(SocialConnections, TheAttendeePageShowsEachNetworkByItsStateAndConnectsOnATap) {
    openPage("attendees", "attendee-jonas");
    EXPECT_EQ(networks(), QStringList({"linkedin unconnected", "twitter connected", "website external"}));
    saveScreenshot("attendee-social-connections");

    // LinkedIn asks for a message, which the service's suggestion fills; the request then waits for an answer.
    tap("social_connection_linkedin");
    EXPECT_TRUE(waitUntil([&] { return networks().contains("linkedin pending"); }));
    EXPECT_TRUE(find<Button>("social_connection_linkedin")->isEnabled()) << "the tap has had its answer";
    EXPECT_EQ(guide.services.requests(u"linkedin/connect"_s).size(), 1);
    EXPECT_EQ(guide.services.requests(u"linkedin/connect"_s)[0].body[u"connect_request"_s][u"message"_s].toText(),
              "Good to meet you at the conference. Let's stay in touch.");
    // A page is only opened.
    tap("social_connection_website");
    EXPECT_EQ(lastRoute(), "https://www.northlight-conference.example/people");
    EXPECT_TRUE(guide.services.requests(u"website/connect"_s).isEmpty());
}

// A network is shown once it is kept, so that a tap on it as soon as it shows connects: a tap on one whose keeping was
// still on its way did nothing, and said nothing.
TEST_F(SocialConnections, ANetworkThatShowsIsOneThatATapConnects) {
    // Starts at 0, so acquire() holds up the queue, and with it the keeping of the list, until
    // release().
    QSemaphore keeping;
    KVQSocialSharing::cacheQueue().async([&] { keeping.acquire(); });
    openPage("attendees", "attendee-jonas");
    // Both outcomes pass: no button within two seconds, as the list isn't kept yet, or a button
    // whose tap sends its request. What fails is a button that does nothing.
    if (waitUntil([&] { return find<Button>("social_connection_linkedin"); }, std::chrono::seconds(2))) {
        tap("social_connection_linkedin");
        EXPECT_EQ(guide.services.requests(u"linkedin/connect"_s).size(), 1) << "the tap did nothing";
    }
    // Has to be reached on either path, or the queue stays blocked; an ASSERT in the block above
    // would return before it.
    keeping.release();
    EXPECT_EQ(networks(), QStringList({"linkedin unconnected", "twitter connected", "website external"}));
}

TEST_F(SocialConnections, TheContactPageOffersToAddAProfileLinkThatANetworkNeedsFirst) {
    navigator();
    routes().from("kv://detail").toViewController<KVQDetailViewController>();
    ASSERT_TRUE(open<KVQDetailViewController>(u"kv://detail/?tableName=contacts&oid=contact-jonas"_s));
    EXPECT_EQ(networks(), QStringList({"linkedin unconnected", "twitter connected", "website external"}));
    saveScreenshot("contact-social-connections");

    // The service's own words don't show: the prompt has its own wording and offers the way to the
    // profile.
    guide.services.answer({.path = u"linkedin/connect"_s}, R"({"error": "Add a link to your own profile first"})", 409);
    tap("social_connection_linkedin");
    EXPECT_EQ(promptTexts(), QStringList({"Add Your Profile Link",
                                          "Before you can connect on LinkedIn, add the link to your own profile.",
                                          "Cancel", "Update Profile"}));
    answer("Update Profile");
    EXPECT_EQ(lastRoute(), guide.services.origin() + "/account/profile#social");
}

TEST_F(SocialConnections, AConnectAnsweredWithoutTheNetworkSaysItCouldNot) {
    openPage("attendees", "attendee-jonas");
    ASSERT_EQ(networks(), QStringList({"linkedin unconnected", "twitter connected", "website external"}));
    // An answer with no network in it gives the page no new state to show, so the user is told of
    // a failure and the button stays as it was.
    guide.services.answer({.path = u"linkedin/connect"_s}, "{}");
    tap("social_connection_linkedin");
    EXPECT_EQ(promptTexts(),
              QStringList({"Couldn't Connect",
                           "The connection on LinkedIn could not be made right now. Please try again later.", "OK"}));
    saveScreenshot("attendee-social-connection-unanswered");
    answer("OK");
    EXPECT_EQ(networks(), QStringList({"linkedin unconnected", "twitter connected", "website external"}));
    EXPECT_TRUE(find<Button>("social_connection_linkedin")->isEnabled());
}

// A refusal that comes after the user opened another screen over the page says nothing over that screen; back on the
// page, the network can be tapped again, and then it says why.
TEST_F(SocialConnections, ARefusalAnsweredAfterTheUserWentOnSaysNothingWhereTheyWent) {
    // Hides the method of the same name, which couldn't serve here anyway: it waits for a website
    // button, and this list has none.
    Value::Array networks;
    for (const QString &service : {u"linkedin"_s, u"twitter"_s})
        networks.append(Value::Object{{"service", service},
                                      {"status", "unconnected"},
                                      {"link_required", true},
                                      {"link_url", "/account/profile#social"},
                                      {"message_required", false},
                                      {"connect_url", u"/client/v3/user/events/%1/social_connections/contact-jonas/%2/"
                                                      "connect"_s.arg(guide.oid, service)}});
    ASSERT_EQ(guide.services
                  .send(u"PUT"_s,
                        u"/control/client/v3/user/events/%1/social_connections/contact-jonas?access_token=%2"_s.arg(
                            guide.oid, guide.services.accessToken()),
                        Value::Object{{"services", networks}})
                  .status,
              200);
    openPage("attendees", "attendee-jonas");
    ASSERT_TRUE(waitUntil([&] { return find<Button>("social_connection_linkedin"); }));
    // Becomes null if the button is deleted, so the wait below can test it without touching a dead
    // one.
    const QPointer<Button> linkedin = find<Button>("social_connection_linkedin");
    guide.services.stall({.path = u"linkedin/connect"_s});
    tap(linkedin);
    // The request has to be at the service before the other screen goes up, or the answer wouldn't
    // be one that comes late.
    ASSERT_TRUE(waitUntil([&] { return !guide.services.requests(u"linkedin/connect"_s).isEmpty(); }));
    push(std::make_shared<ProbeScreen>(u"Over the page"_s));
    guide.services.clearFaults();
    // The button is enabled again once the answer is dealt with; only then does the lack of a
    // prompt mean anything.
    ASSERT_TRUE(waitUntil([&] { return linkedin && linkedin->isEnabled(); })) << "the refusal never came";
    settle();
    EXPECT_FALSE(isPromptShown());
    saveScreenshot("social-connection-refused-elsewhere");

    navigator().popViewController(false);
    ASSERT_TRUE(sees("social_connection_linkedin"));
    tap("social_connection_linkedin");
    EXPECT_EQ(promptTexts(), QStringList({"Add Your Profile Link",
                                          "Before you can connect on LinkedIn, add the link to your own profile.",
                                          "Cancel", "Update Profile"}));
    answer("Cancel");
}

} // namespace qh::test
