#include "support/app/AppTest.h"

namespace qh::test {

/// An attendee who came to the feed for its announcements turns to All Activity, posts a text, and finds it there.
class PostingToTheFeed : public DeviceJourney {};

TEST_P(PostingToTheFeed, ATextPostShowsInTheFeedThatTheUserTurnedTo) {
    const QString text = u"Who is up for a walk along the quay after the last session?"_s;
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(open(u"kv://eventTessel?fragment=notifications"_s));
    tap(u"All Activity"_s);
    ASSERT_TRUE(sees(u"Add"_s));
    tap(u"Add"_s);
    tap(u"Text"_s);
    ASSERT_TRUE(sees(u"sharing_text"_s));
    type(u"sharing_text"_s, text);
    picture(u"feed-text-composer"_s);
    tap(u"Post"_s);
    ASSERT_TRUE(waitUntil([&] { return doesNotSee(u"sharing_text"_s); }));
    // Where the composer covered the screen, the screen appears again on the segment that its route names.
    tap(u"All Activity"_s);
    ASSERT_TRUE(sees(text));
    picture(u"feed-text-posted"_s);
}

INSTANTIATE_TEST_SUITE_P(On, PostingToTheFeed, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
