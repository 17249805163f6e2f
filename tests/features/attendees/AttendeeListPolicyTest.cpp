/*
 * Exercises the policy that decides which prompt a user gets when the attendee list is restricted,
 * and what each answer leads to. A helper creates the policy for the sample's current user and
 * event, attaches a recording delegate and presents the dialog; the tests then answer it and
 * compare the prompts, the delegate's calls and the association requests sent. The user and the
 * event's invite-only state must be set before that helper runs, since it hands both over at
 * construction.
 */
#include "AttendeeTest.h"
#include "features/attendees/KVQAttendeeListPolicy.h"
#include "kit/overlays/ProgressOverlay.h"
#include "kit/overlays/Prompt.h"

#include <QElapsedTimer>

namespace qh::test {
namespace {

class AttendeeListPolicyTest : public AttendeeTest {
protected:
    // Notes each callback as a word, so that comparing the whole list checks at once which calls
    // came, how often and in what order.
    struct Delegate final : KVQAttendeeListPolicyDelegate {
        void attendeeListPolicyDidJoinAttendeeList(KVQAttendeeListPolicy &) override { calls.append("joined"); }
        void attendeeListPolicyDidCancelJoiningAttendeeList(KVQAttendeeListPolicy &) override {
            calls.append("cancelled");
        }
        QStringList calls;
    };

    // Several tests drop the returned pointer and still see their answer handled, so an open
    // prompt must not depend on the caller to keep the policy alive. The delegate is passed as a
    // plain pointer to a member of the fixture and is set before the dialog appears.
    std::shared_ptr<KVQAttendeeListPolicy> present(bool intent = false) {
        const auto policy = std::make_shared<KVQAttendeeListPolicy>(intent, sample.event->user(), sample.event);
        policy->setDelegate(&delegate);
        policy->presentRestrictedDialog();
        settle();
        return policy;
    }
    QStringList associations() const { return sample.services.requestLines("event_associations"); }

    Delegate delegate;
};

// An intent does not override a block: the blocked user who returns from a sign-in is refused at
// once. Nor does it help without an account, where no prompt appears at all.
TEST_F(AttendeeListPolicyTest, EachSituationHasItsPrompt) {
    struct Case {
        const char *situation;
        MaybeText ident;
        bool inviteOnly;
        bool intent;
        QString firstPrompt; // Empty for none.
    };
    const QList<Case> cases{
        // Nobody is signed in until the first case with an account.
        {"signed out", {}, false, false, "Join the Attendee List"},
        {"signed out, back from a sign-in", {}, false, true, {}},
        {"invite-only, signed out", {}, true, false, {}},
        {"signed in, not on the list", sample::kNewcomer, false, false, "Join the Attendee List"},
        {"on the list", sample::kAttendee, false, false, {}},
        {"on the list, invite-only", sample::kAttendee, true, false, {}},
        {"invite-only", sample::kNewcomer, true, false, "Content in this event is invite-only"},
        {"invite-only, blocked", sample::kBlockedUser, true, false, "Restricted Access"},
        {"blocked, back from a sign-in", sample::kBlockedUser, false, true, "Restricted Access"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.situation);
        // An empty ident means that the user stays as they are and not that they are signed out.
        // The sample is shared by the cases, so a signed-out case placed after the first account
        // would run as that account.
        if (test.ident)
            sample.signIn(*test.ident);
        sample.event->inviteOnly = test.inviteOnly;
        present(test.intent);
        if (test.firstPrompt.isEmpty()) {
            EXPECT_FALSE(isPromptShown());
        } else {
            EXPECT_EQ(promptTexts().value(0), test.firstPrompt);
            // Closing without an answer keeps this prompt out of the next case, and the check
            // below confirms that merely showing it sends nothing.
            Prompt::topmost()->dismiss(Prompt::kNoButton, false);
            settle();
        }
        EXPECT_TRUE(associations().isEmpty());
    }
}

TEST_F(AttendeeListPolicyTest, JoiningHoldsTheOverlayASecondThenSaysSo) {
    sample.signIn(sample::kNewcomer);
    present();
    EXPECT_EQ(promptTexts(), (QStringList{"Join the Attendee List",
                                          "Attendees are able to share contact information and access restricted "
                                          "content.",
                                          "Join Attendee List", "No Thank You"}));
    QElapsedTimer timer;
    // Started before the answer, so the measured time covers the overlay's whole stay. The limit
    // of 990 leaves 10 ms below the full second.
    timer.start();
    answer("Join Attendee List");
    // The overlay has to be seen first; otherwise the wait for its disappearance could succeed
    // before it had come up.
    EXPECT_TRUE(waitUntil([&] { return ProgressOverlay::find(&window()); }));
    EXPECT_TRUE(waitUntil([&] { return !ProgressOverlay::find(&window()); }));
    EXPECT_GE(timer.elapsed(), 990);
    EXPECT_TRUE(sees("You joined the Attendee List"));
    EXPECT_EQ(delegate.calls, QStringList{"joined"});
    EXPECT_EQ(associations(), QStringList{"POST /client/v3/user/event_associations"});
    // The user object must know of the membership too, not just the service.
    EXPECT_TRUE(sample.user()->isAttendeeInEvent(sample.event));
}

TEST_F(AttendeeListPolicyTest, NoThankYouOnlyTellsTheDelegate) {
    sample.signIn(sample::kNewcomer);
    present();
    answer("No Thank You");
    settle();
    EXPECT_EQ(delegate.calls, QStringList{"cancelled"});
    EXPECT_TRUE(associations().isEmpty());
}

// Without an intent a blocked user is still offered the join, and the refusal comes when they
// accept. The delegate hears neither "joined" nor "cancelled".
TEST_F(AttendeeListPolicyTest, ABlockedUserWhoTriesToJoinIsToldAndNothingIsSent) {
    sample.signIn(sample::kBlockedUser);
    present();
    answer("Join Attendee List");
    EXPECT_EQ(promptTexts().value(0), "Restricted Access");
    EXPECT_TRUE(waitUntil([&] { return !ProgressOverlay::find(&window()); }));
    EXPECT_TRUE(associations().isEmpty());
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(AttendeeListPolicyTest, SignedOutTheJoinLeadsToTheSignInAndBackToTheDirectory) {
    // The fragment is set after the dialog is up and before it is answered, which is in time
    // because the way back is put together on "Log In".
    present()->setAttendeeFragment(u"nearby"_s);
    answer("Join Attendee List");
    EXPECT_EQ(promptTexts().value(0), "You must be logged in to perform this action");
    // Choosing to join does not yet record an intent. It is recorded with "Log In", so this early
    // look must find nothing.
    EXPECT_FALSE(KVQAttendeeListPolicy::consumeJoiningIntent(u"northlight"_s));
    answer("Log In");
    EXPECT_TRUE(
        lastRoute().contains(QUrl::toPercentEncoding("attendees/?join_intent=true&eventOid=northlight&fragment=")))
        << lastRoute().toStdString();
    // Reading the intent also clears it: the first call for this event returns true and the second
    // false, so one sign-in leads to one join at most.
    EXPECT_TRUE(KVQAttendeeListPolicy::consumeJoiningIntent(u"northlight"_s));
    EXPECT_FALSE(KVQAttendeeListPolicy::consumeJoiningIntent(u"northlight"_s));
}

} // namespace
} // namespace qh::test
