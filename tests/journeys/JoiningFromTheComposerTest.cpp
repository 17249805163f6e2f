#include "support/app/AppTest.h"

#include "features/photos/sharing/KVQSharingView.h"

namespace qh::test {

using JoiningFromTheComposer = AppTest;

// Someone who is not on the attendee list chooses the feed in the composer: declining the list unchooses it, joining
// chooses it.
TEST_F(JoiningFromTheComposer, TheFeedIsChosenOnlyOnceTheListIsJoined) {
    startInSampleEvent();
    signIn(sample::kNewcomer);
    ASSERT_TRUE(open(u"kv://eventTessel?fragment=allActivity"_s));
    ASSERT_TRUE(sees(u"Add"_s));
    tap(u"Add"_s);
    tap(u"Text"_s);
    ASSERT_TRUE(sees(u"sharing_network_tessel"_s));
    type(u"sharing_text"_s, u"Hello"_s);
    const auto feed = [&] { return find<KVQSocialButton>(u"sharing_network_tessel"_s); };

    tap(u"sharing_network_tessel"_s);
    ASSERT_TRUE(waitUntil([&] { return promptTexts().contains(u"No Thank You"_s); }));
    saveScreenshot(u"composer-join-offer"_s);
    answer(u"No Thank You"_s);
    EXPECT_TRUE(waitUntil([&] { return !feed()->isSelected(); }));
    // Nothing is chosen, so there is nothing to post to.
    EXPECT_FALSE(find<KVQSharingView>(u"sharing_view"_s)->confirmItem()->isEnabled());

    tap(u"sharing_network_tessel"_s);
    ASSERT_TRUE(waitUntil([&] { return promptTexts().contains(u"Join Attendee List"_s); }));
    answer(u"Join Attendee List"_s);
    EXPECT_TRUE(waitUntil([&] { return feed()->isSelected(); }));
    EXPECT_TRUE(find<KVQSharingView>(u"sharing_view"_s)->confirmItem()->isEnabled());
}

} // namespace qh::test
