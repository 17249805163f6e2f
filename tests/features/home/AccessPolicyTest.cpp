/*
 * Signs in to a sample event as different people and checks whether the access policy opens a
 * launch item, prompts or refuses. The shared sample holds the event, its database and the
 * session. A visit runs navigator, sign-in and item lookup in that order, then tests answer
 * prompts by title and read openedRoutes. Two tests ask the policy's static functions directly, so
 * they call navigator() themselves first.
 */
#include "events/launch/EventShell.h"
#include "features/home/LaunchItems.h"
#include "features/home/access/KVQUserAccessPolicy.h"
#include "kit/controllers/Window.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/content/LaunchItem.h"
#include "platform/Port.h"
#include "support/navigation/NavigationTest.h"
#include "support/sync/SampleEvent.h"

#include <QElapsedTimer>

namespace qh {
namespace {

class AccessPolicyTest : public test::NavigationTest {
protected:
    void visitPerksAs(const QString &ident) {
        navigator();
        sample.signIn(ident);
        visitLaunchItem(LaunchItem::findInDatabaseQueue(sample.database, u"launch-perks"_s));
    }

    test::SampleEvent sample{{.ident = {}, .sessions = 20}};
};

TEST_F(AccessPolicyTest, JoiningTheAttendeeListOpensTheItem) {
    visitPerksAs(test::sample::kNewcomer);
    EXPECT_TRUE(openedRoutes.isEmpty());
    answer("Join Attendee List");
    EXPECT_TRUE(lastRoute().endsWith("oid=page-perks"));
}

TEST_F(AccessPolicyTest, AStrangerToAnInviteOnlyEventCanRequestAccess) {
    sample.event->inviteOnly = true;
    visitPerksAs(test::sample::kNewcomer);
    answer("Request Access");
    type("First Name", "Nora");
    type("Last Name", "Lind");
    type("name@example.com", "nora.lind@example");
    // A domain without a dot keeps the button disabled; the .org address below is what lets the
    // request go out.
    EXPECT_FALSE(find("Request Access")->isEnabled());
    type("name@example.com", "nora.lind@example.org");

    QElapsedTimer timer;
    timer.start();
    answer("Request Access");
    EXPECT_TRUE(test::waitUntil([&] { return ProgressOverlay::find(&window()); }));
    EXPECT_TRUE(test::waitUntil([&] { return !ProgressOverlay::find(&window()); }));
    // The timer starts before the answer, so the 990 ms cover the overlay's coming and going in
    // real time.
    EXPECT_GE(timer.elapsed(), 990);
    EXPECT_EQ(promptTexts().first(), "Thank You");
    EXPECT_EQ(sample.services.requestLines("attendance"), QStringList{"POST /client/v3/user/request_attendance"});
    EXPECT_TRUE(openedRoutes.isEmpty());
}

TEST_F(AccessPolicyTest, ABlockedUserIsToldOnceAndRefusedEveryTime) {
    navigator();
    sample.signIn();
    // An ordinary attendee passes first, which ties the refusals below to the user and not to the
    // event.
    EXPECT_TRUE(KVQUserAccessPolicy::userShouldBeAllowedToViewLockedContentForCurrentlySelectedEvent());

    sample.signIn(test::sample::kBlockedUser);
    for (int check = 0; check < 2; ++check)
        EXPECT_FALSE(KVQUserAccessPolicy::userShouldBeAllowedToViewLockedContentForCurrentlySelectedEvent());
    EXPECT_EQ(promptTexts().first(), "Access Removed");
    answer("Close");

    // Alerts come in order, so a second one would stand before this.
    visitPerksAs(test::sample::kBlockedUser);
    answer("Join Attendee List");
    EXPECT_FALSE(promptTexts().contains("Join Attendee List"));
    EXPECT_TRUE(openedRoutes.isEmpty());
}

TEST_F(AccessPolicyTest, APreviewEndsForWhoeverIsNoOrganizer) {
    struct RecordingShell : EventShell {
        void launchEventDirectory() override { calls.append("directory"); }
        void removeEventWithOid(const QString &oid) override { calls.append("remove " + oid); }
        QStringList calls;
    };
    const auto &shell = installPort<EventShell, RecordingShell>();
    navigator();
    sample.event->published = false;
    // Nothing but the application sign-in changes between this check and the next, so that sign-in
    // turns the answer for the same unpublished event.
    EXPECT_TRUE(KVQUserAccessPolicy::userShouldBeAllowedToPreviewCurrentlySelectedEvent());

    sample.signInToApplication();
    EXPECT_FALSE(KVQUserAccessPolicy::userShouldBeAllowedToPreviewCurrentlySelectedEvent());
    answer("Continue");
    // Both calls must have arrived before the list is compared, because their order counts: the
    // directory opens first, then the event is removed.
    EXPECT_TRUE(test::waitUntil([&] { return shell.calls.size() == 2; }));
    EXPECT_EQ(shell.calls, (QStringList{"directory", "remove northlight"}));
}

} // namespace
} // namespace qh
