/*
 * Drives the attendee directory the way a user does, through routes, taps and prompt answers, then
 * reads the outcome from three places: the screen, the requests that the sample services recorded,
 * and counters put in place of background processes. Users, event, services and the attendee
 * database all come from the shared sample, so what a test signs in, flags or breaks must be set
 * before the step that depends on it. The tests follow joining from the first offer through
 * sign-in and back, hiding with its failures and late answers, and contact requests on an
 * attendee's own page. Where an answer may come late, a test waits for the wrong outcome as well
 * as the right one and then checks which it was.
 */
#include "AttendeeTest.h"

#include "events/launch/KVQEventContextStore.h"
#include "features/entity_pages/EntityPages.h"
#include "features/entity_pages/KVQAttendeeDetailViewController.h"
#include "kit/overlays/Prompt.h"
#include "platform/NotificationCenter.h"
#include "platform/http/Reachability.h"
#include "support/foundation/FeatureFlags.h"
#include "support/platform/Recorders.h"
#include "sync/accounts/WebAuthFlow.h"
#include "sync/attendees/KVQAttendeeListDownloadOperation.h"
#include "sync/contacts/ContactSharing.h"

namespace qh::test {
namespace {

class AttendeeCenterTest : public AttendeeTest {
protected:
    /// Counts the runs that the screen asks of a process.
    int &countRuns(const QString &identifier) {
        // A new entry starts at zero, and the reference returned is the same one that the handler
        // raises, so a test can hold it and compare it later. Call this before the action under
        // test, since earlier runs are not counted. The handler returns an empty result, so the
        // count stands for a run that was asked for and not for a finished sync.
        auto &count = m_runs[identifier];
        sample.eventManager->addManualBackgroundProcessClass(
            [&count] {
                ++count;
                return BackgroundOperations{};
            },
            identifier);
        return count;
    }
    QStringList associations() const { return sample.services.requestLines("event_associations"); }
    // Closes the prompt without choosing any of its buttons. One must be on show, because the
    // topmost prompt is used without a null check.
    void dismissPrompt() {
        Prompt::topmost()->dismiss(Prompt::kNoButton, false);
        settle();
    }
    /// Asks from the open attendee list to be hidden on it, and holds the request once the services have it.
    bool askToBeHiddenAndHoldTheAnswer() {
        // The stall has to be in place before "Yes" is given, or the service could answer before
        // the test has changed anything around the request.
        sample.services.stall({.path = "hide.json"});
        tap("attendees_settings");
        answer("Hide on Attendee list");
        answer("Yes");
        // False means that the request did not arrive in time. Callers assert on it, because their
        // next step makes sense just while an answer is outstanding.
        return waitUntil([&] { return !sample.services.requests("hide.json").isEmpty(); });
    }

private:
    // A std::map keeps references to its values valid when other keys are added, which lets a test
    // hold two counters at once while their handlers go on writing to them.
    std::map<QString, int> m_runs;
};

// The refusal on the first visit is remembered: the second visit shows no prompt, and the join is
// then reached through the add button instead.
TEST_F(AttendeeCenterTest, TheFirstVisitOffersTheJoinOnceAndJoiningTakesTheButtonAway) {
    sample.signIn(sample::kNewcomer);
    int &downloads = countRuns(u"attendee_list_sync"_s);
    const auto center = openDirectory("?title=People");
    EXPECT_EQ(center->title(), "People");
    EXPECT_EQ(promptTexts().value(0), "Join the Attendee List");
    answer("No Thank You");
    goBack();
    openDirectory();
    settle();
    EXPECT_FALSE(isPromptShown());

    tap("Add");
    answer("Join Attendee List");
    EXPECT_TRUE(sees("You joined the Attendee List"));
    EXPECT_TRUE(doesNotSee("Add"));
    EXPECT_TRUE(sees("attendees_settings"));
    // Counting began before the first visit, so this is one run in total for two visits and the
    // join.
    EXPECT_EQ(downloads, 1);
}

// Without the settings to offer instead, the add button stays after the join.
TEST_F(AttendeeCenterTest, WithoutTheHidingSettingsJoiningLeavesTheAddButton) {
    setFeatureFlag(u"Attendee List Flag"_s, false);
    sample.signIn(sample::kNewcomer);
    openDirectory();
    answer("No Thank You");
    tap("Add");
    answer("Join Attendee List");
    EXPECT_TRUE(sees("You joined the Attendee List"));
    EXPECT_TRUE(sees("Add"));
    EXPECT_TRUE(doesNotSee("attendees_settings"));
}

// In the policy tests the same newcomer does get a prompt in an invite-only event. That none
// appears on the second visit here therefore shows that the offline visit, which displayed
// nothing, has spent the offer.
TEST_F(AttendeeCenterTest, AFirstVisitOfflineUsesUpTheOfferAndAnInviteOnlyEventHasNoJoinButton) {
    sample.signIn(sample::kNewcomer);
    Reachability::setAirplaneMode(true);
    openDirectory();
    settle();
    EXPECT_FALSE(isPromptShown());
    EXPECT_TRUE(doesNotSee("Add"));
    goBack();

    Reachability::setAirplaneMode(false);
    sample.event->inviteOnly = true;
    openDirectory();
    settle();
    EXPECT_FALSE(isPromptShown());
    EXPECT_TRUE(doesNotSee("Add"));
}

TEST_F(AttendeeCenterTest, AJoinIntentJoinsOnlyOnTheWayBackFromThisAppsOwnSignIn) {
    openDirectory();
    answer("Join Attendee List");
    answer("Log In");
    // The way back is a value inside the sign-in route, so it is looked for in its encoded form:
    // "join_intent=true" becomes "join_intent%3Dtrue".
    EXPECT_TRUE(lastRoute().contains(QUrl::toPercentEncoding("join_intent=true")));

    sample.signIn(sample::kNewcomer);
    // Built by hand to stand for the return from the web sign-in. The join needs both this
    // parameter and the intent noted when "Log In" was chosen; the next two tests each take the
    // second one away.
    const QString back = u"kv://attendees/?join_intent=true&eventOid=%1&fragment=list"_s.arg(sample::kEvent);
    open(back);
    EXPECT_TRUE(sees("You joined the Attendee List"));
    EXPECT_EQ(associations(), QStringList{"POST /client/v3/user/event_associations"});

    // The same route again joins nobody a second time.
    open(back);
    settle();
    EXPECT_FALSE(isPromptShown());
    EXPECT_EQ(associations().size(), 1);
}

TEST_F(AttendeeCenterTest, AJoinChosenBeforeASignInThatWasLeftCountsForNoLaterLink) {
    openDirectory();
    answer("Join Attendee List");
    answer("Log In");
    // The call is made on a flow created just for it, so the pending join that it drops cannot be
    // state of the particular flow that opened the sign-in screen.
    WebAuthFlow({}).didHide(); // the sign-in screen, closed without signing in

    sample.signIn(sample::kNewcomer);
    // Same event and same parameter as in the successful return, so the closed sign-in is what
    // turns the join back into a mere offer.
    openDirectory(u"?join_intent=true&eventOid=%1"_s.arg(sample::kEvent));
    EXPECT_EQ(promptTexts().value(0), "Join the Attendee List");
    dismissPrompt();
    EXPECT_TRUE(associations().isEmpty());
}

// No "Log In" was chosen beforehand, so the parameter alone must not add the user to the list
// without asking.
TEST_F(AttendeeCenterTest, AJoinIntentFromAnywhereElseOnlyOffersTheJoin) {
    sample.signIn(sample::kNewcomer);
    openDirectory("?join_intent=true");
    EXPECT_EQ(promptTexts().value(0), "Join the Attendee List");
    dismissPrompt();
    EXPECT_TRUE(associations().isEmpty());
}

TEST_F(AttendeeCenterTest, HidingAsksFirstThenSendsTheTokenAndSyncs) {
    sample.signIn(sample::kAttendee);
    int &downloads = countRuns(u"attendee_list_sync"_s);
    int &profiles = countRuns(u"user_info_sync_operation_event_level"_s);
    // Set before the directory is opened, because the hide request has to carry the event's secret
    // in its body.
    sample.event->eventSecret = u"ember-secret"_s;
    openDirectory();
    tap("attendees_settings");
    EXPECT_EQ(promptTexts(), (QStringList{"Edit Profile", "Hide on Attendee list", "Cancel"}));
    answer("Hide on Attendee list");
    // The first two texts are the title and the message; the buttons after them are left out of
    // the comparison.
    EXPECT_EQ(promptTexts().mid(0, 2),
              (QStringList{"Are you sure?", "Hiding yourself from the attendee list will hide your profile card from "
                                            "other attendees but you will still be able to access locked content."}));
    answer("Yes");
    // A successful hide asks for two syncs, of the list and of the user's profile for the event.
    // Waiting for both also ensures that the request has been answered before its record is read.
    ASSERT_TRUE(waitUntil([&] { return downloads == 1 && profiles == 1; }));

    const auto hides = sample.services.requests("attendee_directory/hide.json");
    ASSERT_EQ(hides.size(), 1);
    EXPECT_EQ(hides[0].method, "PUT");
    EXPECT_EQ(hides[0].body["access_token"].toText(), sample.user()->accessToken());
    EXPECT_EQ(hides[0].body["event_secret"].toText(), "ember-secret");
    // This reads the profile on the service's side: hiding takes the event's oid out of the list
    // of events in which the user is visible.
    EXPECT_FALSE(sample.services.profile()["extra"]["visible_on_attendee_list_event_oids"].toTextList().contains(
        sample::kEvent));
}

TEST_F(AttendeeCenterTest, AFailedHideSaysSoAndChangesNothing) {
    sample.signIn(sample::kAttendee);
    sample.services.fail({.path = "hide.json"});
    int &downloads = countRuns(u"attendee_list_sync"_s);
    openDirectory();
    tap("attendees_settings");
    answer("Hide on Attendee list");
    answer("Yes");
    EXPECT_EQ(promptTexts().value(0), "Connection Failure");
    // The syncs belong to a hide that succeeded. After a failure there is nothing new to fetch.
    EXPECT_EQ(downloads, 0);
}

TEST_F(AttendeeCenterTest, AHideThatFailsAfterTheUserWentOnSaysNothingWhereTheyWent) {
    sample.signIn(sample::kAttendee);
    int &downloads = countRuns(u"attendee_list_sync"_s);
    openDirectory();
    ASSERT_TRUE(askToBeHiddenAndHoldTheAnswer());
    // Another screen now covers the centre, so a failure prompt would appear over something that
    // has nothing to do with it.
    push(std::make_shared<ProbeScreen>(u"Over the centre"_s));
    const LogRecorder log;
    // The held request's connection closes with the services.
    sample.services.stop();
    // Either outcome ends the wait. A prompt would be the wrong one and the log line is the right
    // one, so a regression fails at the check below instead of running into the timeout.
    ASSERT_TRUE(waitUntil([&] { return isPromptShown() || log.contains("visibility on the attendee list failed"); }));
    settle();
    EXPECT_FALSE(isPromptShown());
    EXPECT_EQ(downloads, 0);
    saveScreenshot("attendee-hide-failed-elsewhere");
    sample.services.start();
}

TEST_F(AttendeeCenterTest, AHideAnsweredAfterASignOutSyncsNothing) {
    sample.signIn(sample::kAttendee);
    int &downloads = countRuns(u"attendee_list_sync"_s);
    int &profiles = countRuns(u"user_info_sync_operation_event_level"_s);
    openDirectory();
    ASSERT_TRUE(askToBeHiddenAndHoldTheAnswer());
    // The sign-out happens while the answer is held back, so the reply belongs to a user who is no
    // longer there.
    sample.event->user()->logout();
    const LogRecorder log;
    // Lifting the stall lets the held request be answered. The log recorder is created before
    // this, so the message cannot slip past it.
    sample.services.clearFaults();
    ASSERT_TRUE(
        waitUntil([&] { return downloads + profiles > 0 || log.contains("after the event or the user changed"); }));
    settle();
    EXPECT_EQ(downloads, 0);
    EXPECT_EQ(profiles, 0);
}

TEST_F(AttendeeCenterTest, WithoutNearbyAttendeesThereIsNoSegment) {
    sample.signIn(sample::kAttendee);
    // The route asks for the nearby fragment, yet without nearby attendees the plain list must
    // open and not an empty segment.
    openDirectory("?fragment=nearby");
    EXPECT_TRUE(sees("attendee_table_view"));
    EXPECT_TRUE(doesNotSee("Nearby"));
}

// A request stands on an attendee's page only as the service took it: refused, it says so and may be asked again.
TEST_F(AttendeeCenterTest, AContactRequestShowsWhatTheServiceMadeOfIt) {
    addEntityPageRoutes(routes());
    sample.signIn(sample::kAttendee);
    // The current context is shared beyond this test, which is why the last line sets it back to
    // null.
    KVQEventContextStore::setCurrent(std::make_shared<KVQEventContextStore>(sample.event));
    // The download has to come before the removal below: the local row lets the page for a1 open,
    // while the service no longer knows the person.
    runOperations(KVQAttendeeListDownloadOperation::operations());
    const auto page = [](const QString &ident) {
        return u"kv://detail/?tableName=attendees&oid=attendee-%1"_s.arg(ident);
    };

    // Someone whom the directory has listed, and lists no longer, can no longer be asked.
    sample.services.removeAttendee(u"a1"_s);
    ASSERT_TRUE(open(page(u"a1"_s)));
    tap("Add Contact");
    answer("Confirm");
    EXPECT_TRUE(sees("Couldn't share Contact right now"));
    EXPECT_TRUE(doesNotSee("Contact request sent. Waiting for approval"));
    EXPECT_TRUE(sees("Add Contact"));
    goBack();

    // Someone whom the directory lists without a contact of their own cannot be asked either.
    const qsizetype shares = sample.services.requestLines(u"share_contact"_s).size();
    // These are SQL literals pasted into the statement: an empty string and a real NULL. Both have
    // to count as having no contact, and for neither may a request be sent, as the comparison
    // after the loop checks.
    for (const char *contactId : {"''", "NULL"}) {
        SCOPED_TRACE(contactId);
        execute(sample.attendees, u"UPDATE attendees SET contact_id = %1 WHERE oid = 'attendee-a2'"_s.arg(contactId));
        ASSERT_TRUE(open(page(u"a2"_s)));
        tap("Add Contact");
        answer("Confirm");
        EXPECT_TRUE(sees("Couldn't share Contact right now"));
        EXPECT_TRUE(sees("Add Contact"));
        EXPECT_TRUE(doesNotSee("Pending"));
        goBack();
    }
    EXPECT_EQ(sample.services.requestLines(u"share_contact"_s).size(), shares);

    ASSERT_TRUE(open(page(sample::kPatron)));
    tap("Add Contact");
    answer("Confirm");
    EXPECT_TRUE(sees("Contact request sent. Waiting for approval"));
    EXPECT_TRUE(sees("Pending"));
    // Their profile is public: once the lists have come, the two are connected.
    ASSERT_TRUE(waitUntil(
        [&] { return test::column(sample.attendees, u"SELECT status FROM contacts"_s) == QStringList{"accepted"}; }));
    goBack();
    // The page is opened afresh, now that the contacts table holds the accepted status, and shows
    // "Connected" where it showed "Pending" before.
    ASSERT_TRUE(open(page(sample::kPatron)));
    EXPECT_TRUE(sees("Connected"));
    EXPECT_TRUE(doesNotSee("Pending"));
    KVQEventContextStore::setCurrent(nullptr);
}

TEST_F(AttendeeCenterTest, WhileTheNewerPagesAreOffAnAttendeeOpensAsCardsThatFollowContactExchanges) {
    setFeatureFlag("Attendee Detail Refresh", false);
    addEntityPageRoutes(routes());
    sample.signIn(sample::kAttendee);
    sample.insert("attendees",
                  {{"oid", "a-ines"}, {"first_name", "Ines"}, {"last_name", "Okafor"}, {"is_confirmed", 0}});
    // With the flag off the route has to lead to this controller class; the typed open yields
    // nothing otherwise. The row's is_confirmed of 0 brings up the prompt about inactive
    // attendees.
    const auto page = open<KVQAttendeeDetailViewController>("kv://detail/?tableName=attendees&oid=a-ines");
    ASSERT_TRUE(page);
    EXPECT_EQ(game.triggers, QList<GameTrigger>{GameTrigger::ViewAttendeeProfile});
    EXPECT_EQ(promptTexts().value(0), "Some attendees are not yet active");
    dismissPrompt();

    // The row is changed directly in the database while the page is open. The notification after
    // it tells the page to read the row again.
    execute(sample.attendees, "UPDATE attendees SET first_name = 'Inès' WHERE oid = 'a-ines'");
    notifications().post(kKVQContactShareSync);
    EXPECT_TRUE(sees("Inès Okafor"));
}

} // namespace
} // namespace qh::test
