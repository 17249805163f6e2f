#include "support/platform/Recorders.h"
#include "support/sync/SampleEvent.h"
#include "sync/feed/KVQSocialContentCache.h"
#include "sync/feed/KVQSocialContentItem.h"
#include "sync/feed/KVQSocialContentPageReader.h"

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

// However the page is cut into pieces, the same posts and link come out of it; what is no whole object says so.
TEST(FeedPageReader, ReadsThePostsAndTheLinkOfAPageThatComesInPieces) {
    const QByteArray page = R"( {"before": {"items": [1]}, "items" : [ {"id": "shares:1", "verb": "share",
        "object": {"content": "Braces } and \"quotes\" ] in a text"}}, "a lone text", 7,
        {"id": "posts:2", "verb": "post", "object": {"objectType": "tweet", "likes": {"totalItems": 3}}}],
        "next" : "https://feed.example/all?before=2", "after": [{"id": "x"}]} )";
    for (qsizetype piece = 1; piece <= page.size(); ++piece) {
        KVQSocialContentPageReader reader;
        KVQSocialContentItem::List items;
        for (qsizetype at = 0; at < page.size(); at += piece)
            items.append(reader.read(QByteArrayView(page).sliced(at, std::min(piece, page.size() - at))));
        ASSERT_EQ(items.size(), 2) << piece;
        EXPECT_EQ(reader.postCount(), 2);
        EXPECT_EQ(items[0]->content(), u"Braces } and \"quotes\" ] in a text"_s);
        EXPECT_EQ(items[1]->likesTotalLikes(), 3);
        EXPECT_TRUE(reader.isComplete());
        EXPECT_EQ(reader.nextPage(), u"https://feed.example/all?before=2"_s) << piece;
    }
    for (const char *broken : {R"({"items": [{"id": "shares:1", "verb": "share"})", R"([{"id": "shares:1"}])",
                               R"(<html>)", R"({"items": []} {})"}) {
        KVQSocialContentPageReader reader;
        reader.read(broken);
        EXPECT_FALSE(reader.isComplete()) << broken;
    }
    KVQSocialContentPageReader last;
    last.read(R"({"items": [], "next": null})");
    EXPECT_TRUE(last.isComplete());
    EXPECT_FALSE(last.nextPage());
}

} // namespace
} // namespace qh::test
