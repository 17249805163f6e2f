/*
 * Drives the guide's home screen on a phone and its panel on a tablet, from launch items to the
 * screens that they open. The first test uses the app as it comes; the other two switch the Side
 * Nav feature off, and do so before the app starts.
 */
#include "kit/containers/DrawerController.h"
#include "kit/controllers/Window.h"
#include "model/event/AppIdentity.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "support/app/AppTest.h"
#include "support/foundation/FeatureFlags.h"

#include <gmock/gmock.h>

namespace qh {
namespace {

using GuideTest = test::AppTest;

TEST_F(GuideTest, TheHomeScreenLeadsToTheAnnouncementsAndGuardsItsSecondPage) {
    startInSampleEvent();
    tap("Updates");
    EXPECT_TRUE(seesTextContaining("Welcome to Northlight"));
    goBack();

    ASSERT_TRUE(sees("Speakers"));
    // A swipe of 290 points to the left turns to the second page, where Perks asks a signed-out
    // user to log in.
    drag({330, 400}, {40, 400});
    tap("Perks");
    EXPECT_TRUE(promptTexts().contains("Log In"));
    answer("Cancel");

    QString route;
    // Keeps the latest address that the navigator opens. The link below names only a launch item,
    // and the page's oid at the end of the address shows that the item was resolved.
    KVQNavigator::sharedInstance().willOpen.connect(&window(), [&](const QString &url) { route = url; });
    signIn();
    EXPECT_TRUE(open(*appUrlScheme() + "eventGuide/?eventOid=northlight&touched_launch_item_oid=launch-perks"));
    EXPECT_TRUE(test::waitUntil([&] { return route.endsWith("oid=page-perks"); })) << route.toStdString();
}

TEST_F(GuideTest, WithoutTheSlidingMenuAPhonesDrawerDoesNotFollowADrag) {
    test::setFeatureFlag("Side Nav", false);
    startInSampleEvent();
    const DrawerController *drawer = KVQNavigator::sharedInstance().drawerController().get();
    ASSERT_TRUE(drawer);
    // Along the navigation bar, where no list of the screen takes a sideways drag for itself.
    drag({4, 26}, {300, 26});
    settle();
    EXPECT_FALSE(drawer->isOpen());
}

TEST_F(GuideTest, TheTabletsGuidePanelOpensItemsAndFollowsTheUser) {
    useTablet();
    test::setFeatureFlag("Side Nav", false);
    startInSampleEvent();
    EXPECT_TRUE(sees("event_extras_event_title_label"));
    tap("Updates");
    EXPECT_TRUE(seesTextContaining("Welcome to Northlight"));

    signIn();
    // Scrolls the panel up by 500 points to bring its lower rows into sight.
    drag({100, 700}, {100, 200});
    EXPECT_TRUE(sees("My Notes"));
    EXPECT_THAT(find("User")->accessibleName().toStdString(), testing::StartsWith("Maya"));
    saveScreenshot("guide-panel");
    tap("User");
    answer("Log Out");
    EXPECT_TRUE(sees("Log In"));
    EXPECT_FALSE(KVQIsAuthenticatedUser());

    tap("All Events");
    EXPECT_TRUE(sees("directory_event_cell"));
}

} // namespace
} // namespace qh
