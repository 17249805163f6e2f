/*
 * Feeds hand-written activity objects, raw page bytes and answer headers to the social feed code
 * and checks what comes out. The fixture tests need stored data: a post without a picture of its
 * own looks its author up among the saved attendees, and a saved feed is read back from the local
 * copy. The page reader tests work one step earlier, where posts are cut out of a byte stream. The
 * value tests build single posts from odd fields, and the last test derives a date from headers
 * alone.
 */
#include "support/platform/Recorders.h"
#include "support/sync/SampleEvent.h"
#include "sync/feed/KVQSocialContentCache.h"
#include "sync/feed/KVQSocialContentHTTPClient.h"
#include "sync/feed/KVQSocialContentItem.h"
#include "sync/feed/KVQSocialContentPageReader.h"

#include "database/DatabaseContexts.h"
#include "foundation/Json.h"
#include "model/people/Attendee.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

class FeedItem : public testing::Test, public SampleEvent {
protected:
    // Every post made here has the id "shares:9", so a feed that is to hold two posts needs a
    // second one built by hand.
    static KVQSocialContentItem::Ptr postBy(const Value::Object &actor) {
        return KVQSocialContentItem::socialContentItemWithSocialFeedData(
            {{"id", "shares:9"}, {"verb", "share"}, {"actor", actor}, {"object", Value::Object{{"content", "Hi"}}}});
    }
    // The oid is derived from the ident, so a second call with the same ident describes the same
    // attendee with another picture. The assertion inside ends only this helper, not the test that
    // calls it.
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
    // The stored address is a template. Only its start and the absence of ":size" are checked, so
    // the test does not depend on the size that is filled in.
    const MaybeText scaled = postBy({{"ident", "p2"}})->avatarURL();
    ASSERT_TRUE(scaled);
    EXPECT_TRUE(scaled->startsWith(u"https://pictures.example/p2/"_s));
    EXPECT_FALSE(scaled->contains(u":size"_s));

    // A picture that is no web address is none, and stays none.
    storeAttendee(u"p3"_s, u"/local/p3.png"_s);
    // One item is asked twice, with the attendee's address corrected in between. Its second answer
    // must be the first one again, which a freshly built item would not show.
    const auto local = postBy({{"ident", "p3"}});
    EXPECT_FALSE(local->avatarURL());
    storeAttendee(u"p3"_s, u"https://pictures.example/p3.png"_s);
    EXPECT_FALSE(local->avatarURL());

    // An author not among the attendees yet is looked for again.
    const auto newcomer = postBy({{"ident", "p4"}});
    // Unlike the attendee with an unusable address above, a missing attendee must not be
    // remembered as a final answer: the same item finds the picture once the attendee is stored.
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
    // Recording starts after the save, so the log covers only loading and reading the targets.
    const LogRecorder log;
    QMap<QString, QString> targets;
    for (const auto &item : cache.loadFromCache(feed))
        targets.insert(item->shareID(), item->targetType() + u'/' + item->targetID());
    // Type and id are joined by a slash, so a post without a target gives just "/", and
    // "activity/talk-1" proves that both halves survived the copy.
    EXPECT_EQ(targets, (QMap<QString, QString>{{"shares:9", "/"}, {"shares:10", "activity/talk-1"}}));
    EXPECT_EQ(log.text(), QString());
}

// However the page is cut into pieces, the same posts and link come out of it; what is no whole object says so.
TEST(FeedPageReader, ReadsThePostsAndTheLinkOfAPageThatComesInPieces) {
    // The page is full of decoys: an "items" list nested under "before", braces, brackets and
    // escaped quotes inside a text, two list entries that are no objects, and another list after
    // the link.
    const QByteArray page = R"( {"before": {"items": [1]}, "items" : [ {"id": "shares:1", "verb": "share",
        "object": {"content": "Braces } and \"quotes\" ] in a text"}}, "a lone text", 7,
        {"id": "posts:2", "verb": "post", "object": {"objectType": "tweet", "likes": {"totalItems": 3}}}],
        "next" : "https://feed.example/all?before=2", "after": [{"id": "x"}]} )";
    // Piece sizes run from a single byte to the whole page, so a cut falls at every position at
    // least once, including inside escapes and keys.
    for (qsizetype piece = 1; piece <= page.size(); ++piece) {
        KVQSocialContentPageReader reader;
        KVQSocialContentItem::List items;
        // The last piece may be shorter: ten bytes in pieces of four are read as 4, 4 and 2.
        for (qsizetype at = 0; at < page.size(); at += piece)
            items.append(reader.read(QByteArrayView(page).sliced(at, std::min(piece, page.size() - at))));
        ASSERT_EQ(items.size(), 2) << piece;
        EXPECT_EQ(reader.postCount(), 2);
        // These two are the lone text and the 7. The 1 under "before" and the object under "after"
        // are not in the page's own list and do not count.
        EXPECT_EQ(reader.unreadWithoutId(), 2) << piece;
        EXPECT_EQ(items[0]->content(), u"Braces } and \"quotes\" ] in a text"_s);
        EXPECT_EQ(items[1]->likesTotalLikes(), 3);
        EXPECT_TRUE(reader.isComplete());
        EXPECT_EQ(reader.nextPage(), u"https://feed.example/all?before=2"_s) << piece;
    }
    // In turn: a page that ends before its list closes, a list where an object belongs, no JSON at
    // all, and a second object after a whole one.
    for (const char *broken : {R"({"items": [{"id": "shares:1", "verb": "share"})", R"([{"id": "shares:1"}])",
                               R"(<html>)", R"({"items": []} {})"}) {
        KVQSocialContentPageReader reader;
        reader.read(broken);
        EXPECT_FALSE(reader.isComplete()) << broken;
    }
    KVQSocialContentPageReader last;
    // A null link is how a last page may look: the page is whole, yet there is nothing further to
    // ask for.
    last.read(R"({"items": [], "next": null})");
    EXPECT_TRUE(last.isComplete());
    EXPECT_FALSE(last.nextPage());
}

// What a post's fields become when the feed sends them odd: no post without an id, counts within what a post can have,
// and no date past the years of any event.
TEST(FeedItemValues, AnIdCountsAndDatesFromTheFeedStayWithinTheirBounds) {
    // Builds a valid post with some fields replaced. Passing likes or comments sets the total
    // nested inside the object; any other key replaces the field at the top level.
    const auto post = [](const Value::Object &changed) {
        Value::Object activity{{"id", "shares:1"},
                               {"verb", "share"},
                               {"published", "2026-12-31T10:00:00+01:00"},
                               {"object", Value::Object{{"likes", Value::Object{{"totalItems", 3}}},
                                                        {"comments", Value::Object{{"totalItems", "4"}}}}}};
        for (auto field = changed.cbegin(); field != changed.cend(); ++field) {
            if (field.key() == u"likes"_s || field.key() == u"comments"_s) {
                // The nested object is copied out, changed and put back, so changing the likes
                // keeps the comments that are already there.
                Value::Object object = activity.value(u"object"_s).toObject();
                object.insert(field.key(), Value::Object{{"totalItems", field.value()}});
                activity.insert(u"object"_s, object);
            } else {
                activity.insert(field.key(), field.value());
            }
        }
        return KVQSocialContentItem::socialContentItemWithSocialFeedData(activity);
    };
    for (const Value &id : {Value(""), Value(), Value(7), Value(Value::Array{"shares:1"})})
        EXPECT_FALSE(post({{"id", id}})) << id.toText().toStdString();
    // Ten o'clock at an offset of +01:00 is nine o'clock UTC.
    EXPECT_EQ(post({})->publishedDate(), QDateTime(QDate(2026, 12, 31), QTime(9, 0), Qt::UTC));

    // Likes fall back to 0, while comments keep "unknown" apart from a count, hence the optional.
    struct Case {
        Value total;
        qint64 likes;
        std::optional<qint64> comments;
    };
    // Negative and oversized totals are dropped rather than clamped, and 2.6 is rounded to 3. The
    // text " 12 " counts for comments but not for likes, so the two fields do not read texts
    // alike.
    const Case cases[] = {
        {1e300, 0, std::nullopt}, {-5, 0, std::nullopt},      {u"9223372036854775807"_s, 0, std::nullopt}, {2.6, 3, 3},
        {u" 12 "_s, 0, 12},       {Value(), 0, std::nullopt},
    };
    for (const Case &odd : cases) {
        const auto item = post({{"likes", odd.total}, {"comments", odd.total}});
        EXPECT_EQ(item->likesTotalLikes(), odd.likes) << odd.total.toText().toStdString();
        EXPECT_EQ(item->commentsTotalComments(), odd.comments) << odd.total.toText().toStdString();
    }
    // The first is a valid date too far ahead, the second a number in a text, the third has a
    // month and a day that do not exist.
    for (const char *published : {"9999-12-31T00:00:00Z", "1e300", "2026-13-40T10:00:00Z"})
        EXPECT_EQ(post({{"published", published}})->publishedDate(), std::nullopt) << published;
    // A like's answer without the post's likes leaves them as they were.
    const auto liked = post({});
    // The return value tells whether the answer held a usable count; false goes with the 3 likes
    // from the feed staying in place.
    for (const char *odd : {"{}", R"({"likes": null})", R"({"likes": 5})"}) {
        EXPECT_FALSE(liked->updateLikesForLocalCache(jsonObject(QByteArray(odd)))) << odd;
        EXPECT_EQ(liked->likesTotalLikes(), 3) << odd;
    }
    EXPECT_TRUE(liked->updateLikesForLocalCache(jsonObject(R"({"likes": {"totalItems": 4}})")));
    EXPECT_EQ(liked->likesTotalLikes(), 4);
    // A post dated ahead is ordered as one made now.
    const QDateTime now(QDate(2027, 1, 1), QTime(12, 0), Qt::UTC);
    // The current time is passed in, so the expected order does not depend on the clock of the
    // machine.
    EXPECT_EQ(post({{"published", "2100-01-01T00:00:00Z"}})->sortDate(now), now);
}

TEST(FeedPageReader, APostListedTwiceIsReadOnceAndAPageWithoutItsListSaysSo) {
    KVQSocialContentPageReader reader;
    const auto items = reader.read(R"({"items": [{"id": "shares:1", "verb": "share"}, null,
        {"id": "", "verb": "share"}, {"id": "shares:1", "verb": "share"}, {"id": "shares:2", "verb": "share"}]})");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->shareID(), "shares:1");
    EXPECT_EQ(items[1]->shareID(), "shares:2");
    // The null and the entry with an empty id make two. The repeated "shares:1" is left out of the
    // posts without being counted here.
    EXPECT_EQ(reader.unreadWithoutId(), 2);
    EXPECT_TRUE(reader.hasItems());
    // Being complete and having a list are separate answers: each of these is a whole object, but
    // none has an array under "items".
    for (const char *none : {"{}", R"({"items": null})", R"({"items": {"id": "shares:1"}})"}) {
        KVQSocialContentPageReader page;
        page.read(none);
        EXPECT_TRUE(page.isComplete()) << none;
        EXPECT_FALSE(page.hasItems()) << none;
    }
}

// The date that the next request for a feed's first page sends as "If-Modified-Since": never one after the answer that
// gave it, which the service would take as having seen every change to come.
TEST(FeedPageDate, TheDateOfALastChangeIsNeverLaterThanItsAnswer) {
    const QString answered = u"Fri, 01 Jan 2027 10:00:00 GMT"_s;
    struct Case {
        MaybeText lastModified;
        MaybeText date;
        MaybeText since;
    };
    // A change dated 2100 falls back to the answer's own date, but one in the year 9999 gives no
    // date at all, just like a text that cannot be read or a missing header.
    const Case cases[] = {
        {u"Thu, 31 Dec 2026 09:00:00 GMT"_s, answered, u"Thu, 31 Dec 2026 09:00:00 GMT"_s},
        {u"Fri, 01 Jan 2100 00:00:00 GMT"_s, answered, answered},
        {u"Fri, 31 Dec 9999 23:59:59 GMT"_s, answered, std::nullopt},
        {u"yesterday"_s, answered, std::nullopt},
        {std::nullopt, answered, std::nullopt},
    };
    for (const Case &odd : cases) {
        HttpHeaders headers;
        headers.set(u"Last-Modified"_s, odd.lastModified);
        headers.set(u"Date"_s, odd.date);
        EXPECT_EQ(KVQSocialContentHTTPClient::lastModifiedOfAnswer(headers), odd.since)
            << odd.lastModified.value_or(u"none"_s).toStdString();
    }
}

} // namespace
} // namespace qh::test
