#include "support/platform/Recorders.h"
#include "support/sync/SampleEvent.h"
#include "sync/feed/KVQSocialContentCache.h"
#include "sync/feed/KVQSocialContentItem.h"

#include "database/DatabaseContexts.h"
#include "model/people/Attendee.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

class FeedItem : public testing::Test, public SampleEvent {
protected:
    static KVQSocialContentItem::Ptr postBy(const Value::Object &actor) {
        return KVQSocialContentItem::socialContentItemWithSocialFeedData(
            {{"id", "shares:9"}, {"verb", "share"}, {"actor", actor}, {"object", Value::Object{{"content", "Hi"}}}});
    }
    static void storeAttendee(const QString &ident, const MaybeText &avatarUrl) {
        Attendee person;
        person.oid = u"attendee-"_s + ident;
        person.ident = ident;
        person.avatarUrl = avatarUrl;
        ASSERT_TRUE(person.saveInDatabaseQueue(currentAttendeeDatabaseQueue()));
    }
};

TEST_F(FeedItem, AnAuthorWithoutAPictureOfTheirOwnShowsTheirAttendeePicture) {
    // The post's own picture comes first.
    EXPECT_EQ(postBy({{"ident", "p1"}, {"image", "https://pictures.example/own.png"}})->avatarURL(),
              "https://pictures.example/own.png");

    storeAttendee(u"p2"_s, u"https://pictures.example/p2/:size.png"_s);
    const MaybeText scaled = postBy({{"ident", "p2"}})->avatarURL();
    ASSERT_TRUE(scaled);
    EXPECT_TRUE(scaled->startsWith(u"https://pictures.example/p2/"_s));
    EXPECT_FALSE(scaled->contains(u":size"_s));

    // A picture that is no web address is none, and stays none.
    storeAttendee(u"p3"_s, u"/local/p3.png"_s);
    const auto local = postBy({{"ident", "p3"}});
    EXPECT_FALSE(local->avatarURL());
    storeAttendee(u"p3"_s, u"https://pictures.example/p3.png"_s);
    EXPECT_FALSE(local->avatarURL());

    // An author not among the attendees yet is looked for again.
    const auto newcomer = postBy({{"ident", "p4"}});
    EXPECT_FALSE(newcomer->avatarURL());
    storeAttendee(u"p4"_s, u"https://pictures.example/p4.png"_s);
    EXPECT_EQ(newcomer->avatarURL(), "https://pictures.example/p4.png");
}

// A share that names no session is kept and read back without one, and reading its target finds nothing to parse.
TEST_F(FeedItem, ASharedPostWithoutATargetComesBackFromTheCopyWithoutOne) {
    const QString feed = u"https://feed.example/social/events/northlight/feed/all"_s;
    KVQSocialContentCache cache;
    cache.saveToCache(feed, {postBy({{"ident", "p1"}}),
                             KVQSocialContentItem::socialContentItemWithSocialFeedData(
                                 {{"id", "shares:10"},
                                  {"verb", "share"},
                                  {"actor", Value::Object{{"ident", "p2"}}},
                                  {"object", Value::Object{{"content", "Here"}}},
                                  {"target", Value::Object{{"id", "talk-1"}, {"objectType", "activity"}}}})});
    const LogRecorder log;
    QMap<QString, QString> targets;
    for (const auto &item : cache.loadFromCache(feed))
        targets.insert(item->shareID(), item->targetType() + u'/' + item->targetID());
    EXPECT_EQ(targets, (QMap<QString, QString>{{"shares:9", "/"}, {"shares:10", "activity/talk-1"}}));
    EXPECT_EQ(log.text(), QString());
}

} // namespace
} // namespace qh::test
