/*
 * Drives the social feed's writes (likes, flags, comments) and its photo cache through a test
 * server, and checks what the app shows, sends and stores. A test gets a post from a freshly
 * loaded model, acts on it, then waits for a notice, a log line, a callback or a stored row before
 * it looks at the result. The server can be stopped, told to fail or given a fixed answer, and its
 * list of received requests shows what really went out. Order matters: recorders and prepared
 * answers must be in place before the action they concern.
 */
#include "features/feed/KVQSocialContentActions.h"
#include "features/feed/KVQSocialContentModel.h"
#include "features/feed/LFSocialContentCommentViews.h"
#include "features/feed/LFSocialContentCommentsModel.h"
#include "foundation/Json.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "platform/Device.h"
#include "platform/Home.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/feed/KVQSocialContentImager.h"
#include "sync/offline/KVQURLOfflineRequestCache.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

// The tests share the server, event and user of the fixture. gtest builds a new fixture for each
// test, so the constructor's registration runs before each body and the models go with the
// fixture.
class FeedWrites : public testing::Test, public SampleEvent {
protected:
    FeedWrites() { KVQSocialContentHTTPClient::registerOfflineRetries(); }

    /// From a fresh load.
    KVQSocialContentItem::Ptr firstPost() {
        // The list keeps the model alive after the return, while the test goes on using one of its
        // posts.
        auto &model = *models.emplace_back(std::make_shared<KVQSocialContentUnfilteredModel>(event));
        model.reload();
        EXPECT_TRUE(waitUntil([&] { return model.rowCount() > 0; }));
        for (const auto &item : model.feed()) {
            if (item->isShare())
                return item;
        }
        // Null when the feed holds no share, so the caller has to check before using the post.
        return nullptr;
    }
    /// Waits until the like's reply has been taken in.
    void like(const KVQSocialContentItem::Ptr &item) {
        // Counted anew on each call, so a test can tap several times. The same tap likes or
        // unlikes, depending on the post's state.
        const int before = int(services.requests(u"/likes"_s).size());
        // The button is refreshed when the reply has been taken in.
        const NoticeRecorder refreshes{kKVQSocialContentTableViewLikeButtonNeedsRefresh};
        KVQSocialContentActions::likeButtonTapped(item, event);
        // The request is seen by the server before its reply reaches the post, so this wait alone
        // would be too early for checks on the post; the next one covers the reply. A failed
        // ASSERT leaves only this helper, not the test.
        ASSERT_TRUE(waitUntil([&] { return services.requests(u"/likes"_s).size() > before; }));
        ASSERT_TRUE(waitUntil([&] { return refreshes.count() == 1; }));
    }
    // Counts only the rows of the feed's own request type, read on the database's queue; other
    // cached requests don't disturb the number.
    int storedWrites() const {
        return int(RequestCacheItem::databaseQueue().inDatabase([](KVQDatabase &db) {
            return RequestCacheItem::findObjectsInDatabase(db, {{"requestType", kKVQSocialContentHTTPRequestType}})
                .size();
        }));
    }
    void retryStoredWrites() {
        bool done = false;
        KVQURLOfflineRequestCache::sharedInstance().retryCachedRequests([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        // Lets work already posted to the main queue run, so that the caller's checks see its
        // effects.
        drainMainQueue();
    }
    // Needs an empty store at the start, because it waits for exactly one stored write. On return
    // the server runs again.
    void likeWhileOffline(const KVQSocialContentItem::Ptr &item) {
        services.stop();
        KVQSocialContentActions::likeButtonTapped(item, event);
        // A stopped server lists no request, so the stored row is the sign that the tap has been
        // dealt with.
        ASSERT_TRUE(waitUntil([&] { return storedWrites() == 1; }));
        drainMainQueue();
        // Kept to be sent later; the server has not said yet.
        EXPECT_FALSE(item->likesIncludesYou());
        services.start();
    }

    QList<std::shared_ptr<KVQSocialContentModel>> models;
};

TEST_F(FeedWrites, ALikeShowsOnceTheServerHasItAndAnUnlikeTakesItBack) {
    const auto post = firstPost();
    ASSERT_TRUE(post);
    const qint64 likes = post->likesTotalLikes();
    {
        // A reply still on its way would land on the unlike below.
        const NoticeRecorder refreshes{kKVQSocialContentTableViewLikeButtonNeedsRefresh};
        KVQSocialContentActions::likeButtonTapped(post, event);
        // Checked straight after the tap, before any waiting lets the reply in: the post must not
        // count the like ahead of the server.
        EXPECT_FALSE(post->likesIncludesYou());
        EXPECT_EQ(post->likesTotalLikes(), likes);
        ASSERT_TRUE(waitUntil([&] { return refreshes.count() == 1; }));
        EXPECT_TRUE(post->likesIncludesYou());
        EXPECT_EQ(post->likesTotalLikes(), likes + 1);
    }
    // Must hold before the next line reads index 0. The like carries its token in the body, while
    // the unlike further down carries it in the query.
    ASSERT_EQ(services.requests(u"/likes"_s).size(), 1);
    EXPECT_EQ(services.requests(u"/likes"_s)[0].body["access_token"], user()->accessToken());

    like(post);
    // value(1) gives a default request when there is no second one, so a missing unlike fails the
    // checks below instead of reading past the end.
    const auto unlike = services.requests(u"/likes"_s).value(1);
    EXPECT_EQ(unlike.method, "DELETE");
    EXPECT_EQ(unlike.query["access_token"], user()->accessToken());
    EXPECT_EQ(unlike.status, 200);
    EXPECT_FALSE(post->likesIncludesYou());
    EXPECT_EQ(post->likesTotalLikes(), likes);

    // The count has gone from n to n + 1 and back to n; this refused like must leave it at n.
    services.fail({.path = "/likes"});
    const LogRecorder log;
    KVQSocialContentActions::likeButtonTapped(post, event);
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"Post failed at url"_s); }));
    drainMainQueue();
    EXPECT_FALSE(post->likesIncludesYou());
    EXPECT_EQ(post->likesTotalLikes(), likes);
    // A like that the server refused is not kept for later, unlike one that never reached it.
    EXPECT_EQ(storedWrites(), 0);
}

// An answer to a like whose likes lack their URL takes in what they hold, and the button still likes.
TEST_F(FeedWrites, AnAnswerToALikeWithoutTheLikesUrlKeepsTheOneKnown) {
    const auto post = firstPost();
    ASSERT_TRUE(post);
    const QString url = post->likesUrl();
    ASSERT_FALSE(url.isEmpty());
    // The three answers hold no URL, a null one and an empty one. The totals go from the old value
    // to 5 and then 6, so the last one shows that the other fields are still taken from an answer
    // whose URL is unusable.
    for (const char *odd :
         {R"({"likes": {}})", R"({"likes": {"likesUrl": null, "totalItems": 5, "includesYou": true}})",
          R"({"likes": {"likesUrl": "", "totalItems": 6}})"}) {
        services.answer({.path = u"/likes"_s}, odd);
        like(post);
        EXPECT_EQ(post->likesUrl().toStdString(), url.toStdString()) << odd;
    }
    EXPECT_EQ(post->likesTotalLikes(), 6);
    like(post);
    // Three taps in the loop and one after it make 4: each went to the URL known from the start.
    EXPECT_EQ(services.requests(u"/likes"_s).size(), 4);
}

TEST_F(FeedWrites, AFlagChangesOnlyWhenTheServerTookIt) {
    const auto post = firstPost();
    ASSERT_TRUE(post);
    // Empty means that the callback has not run, which a plain bool could not tell from an answer
    // of false.
    std::optional<bool> shown;
    const auto unflag = [&] {
        shown.reset();
        // Passing true for the present state makes this a delete, and on success the callback
        // reports the new state, false.
        KVQSocialContentActions::toggleFlag(post->flagUrl(), true, event, nullptr,
                                            [&](bool flagged) { shown = flagged; });
    };
    services.fail({.path = "/flag"});
    const LogRecorder log;
    unflag();
    // Nothing changes before the server has answered, nor after it refused.
    EXPECT_FALSE(shown);
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"Delete failed at url"_s); }));
    drainMainQueue();
    EXPECT_FALSE(shown);
    unflag();
    EXPECT_FALSE(shown);
    ASSERT_TRUE(waitUntil([&] { return shown.has_value(); }));
    EXPECT_EQ(shown, false);
    // Index 0 is the refused request, which the server lists too; index 1 is the one it accepted.
    EXPECT_EQ(services.requests(u"/flag"_s)[1].status, 200);
}

TEST_F(FeedWrites, ALikeMadeOfflineIsSentOnceOnlineForItsOwnUserOnly) {
    const auto post = firstPost();
    ASSERT_TRUE(post);
    likeWhileOffline(post);
    retryStoredWrites();
    // The offline attempt never reached the server, so the one request listed is the retry.
    ASSERT_EQ(services.requests(u"/likes"_s).size(), 1);
    EXPECT_EQ(services.requests(u"/likes"_s)[0].status, 200);
    EXPECT_EQ(storedWrites(), 0);
    // A second retry finds nothing left to send, so the like can't be posted twice.
    retryStoredWrites();
    EXPECT_EQ(services.requests(u"/likes"_s).size(), 1);
}

TEST_F(FeedWrites, ALikeMadeOfflineIsDroppedWhenTheUserSignsOutOrAnotherSignsIn) {
    const auto post = firstPost();
    ASSERT_TRUE(post);
    likeWhileOffline(post);
    user()->logout();
    // Signing out alone empties the store, with no retry needed. It also gives the next offline
    // like the empty store that it waits on.
    EXPECT_EQ(storedWrites(), 0);

    signIn(sample::kAttendee);
    const auto again = firstPost();
    likeWhileOffline(again);
    // The second user signs in without the first signing out, which is the other way a stored like
    // can lose its owner.
    signIn(sample::kPatron);
    retryStoredWrites();
    // Covers both halves of the test: neither dropped like was sent, under its own user or
    // another.
    EXPECT_EQ(services.requests(u"/likes"_s).size(), 0);
    EXPECT_EQ(storedWrites(), 0);
}

TEST_F(FeedWrites, TheTokenGoesOnlyToTheFeedServicesOwnOrigin) {
    const QUrl feed(*event->commonSocialFeedUrl());
    const QString otherPort = u"http://127.0.0.1:%1/social/likes"_s.arg(feed.port() + 1);
    KVQSocialContentHTTPClient client(event);
    // The addresses differ from the feed in host, in port alone or in host with the same path, and
    // the last is no URL at all. Each must end in the foreign link error, and the callback must
    // still run.
    for (const QString &url : {u"https://elsewhere.example/social/likes"_s, otherPort,
                               u"http://elsewhere.example"_s + feed.path(), u"not a url"_s}) {
        std::optional<HttpReply> answer;
        client.postToSocialContentUrl(url, [&](const HttpReply &reply) { answer = reply; });
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); })) << url.toStdString();
        ASSERT_TRUE(answer->error) << url.toStdString();
        EXPECT_TRUE(answer->error->is(kSocialContentErrorDomain, kSocialContentForeignLinkError)) << url.toStdString();
    }
    // A refused address must not be stored either, or a later retry would take it up again.
    EXPECT_EQ(storedWrites(), 0);
    EXPECT_TRUE(client.isFeedOrigin(feed.toString() + u"/posts/1/likes"_s));
}

TEST_F(FeedWrites, ACommentsTokenIsEncodedAndACommentWithoutOidEqualsOnlyItself) {
    // Unencoded, the & and = would split the query and the + could be read as a space, so the
    // token would come back changed.
    const QString token = u"a&b=c d+"_s;
    HttpRequest request{.url = u"https://feed.example/posts/1/comments?access_token="_s +
                               QString::fromLatin1(QUrl::toPercentEncoding(token))};
    EXPECT_EQ(KVQSocialContentHTTPClient::tokenOfRequest(request), token);

    const auto comment = [](const Value &oid) {
        return LFSocialContentCommentItem::commentItemWithDictionary(
            Value::Object{{"attributes", Value::Object{{"oid", oid}, {"body", "Hi"}}}});
    };
    // Each call builds a new item, so these compare by oid and not by address. Without an oid
    // there is nothing to compare, and two such comments count as different even when their text
    // is the same.
    EXPECT_TRUE(comment("c1")->isEqual(*comment("c1")));
    EXPECT_FALSE(comment("c1")->isEqual(*comment("c2")));
    const auto anonymous = comment(Value());
    EXPECT_FALSE(anonymous->isEqual(*comment(Value())));
    EXPECT_TRUE(anonymous->isEqual(*anonymous));
}

TEST_F(FeedWrites, ACommentThatFailedIsKeptForTheUserAloneSoThatSendingItAgainPostsItOnce) {
    const auto post = firstPost();
    ASSERT_TRUE(post);
    LFSocialContentCommentsModel comments(post, event);
    const auto send = [&] {
        std::optional<HttpReply> answer;
        comments.postNewComment(u"See you there"_s, [&](const Changeset &, const HttpReply &reply) { answer = reply; });
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has to
        // return one.
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(HttpReply());
    };
    services.stop();
    EXPECT_TRUE(send().error);
    EXPECT_TRUE(send().error);
    services.start();
    retryStoredWrites();
    // Two failed sends and a retry post nothing: a comment, unlike a like, waits for the user to
    // send it again.
    EXPECT_EQ(services.requests(u"/comments"_s).size(), 0);
    EXPECT_FALSE(send().error);
    retryStoredWrites();
    // Only the third send, made online, arrived; neither the earlier failures nor the second retry
    // added a copy.
    EXPECT_EQ(services.requests(u"/comments"_s).size(), 1);
    EXPECT_EQ(storedWrites(), 0);
}

// An older page of comments that is no page leaves the thread as it is; one that lists a comment shown already, a null
// or a comment without an oid adds only the others, and one that names itself ends the thread there.
TEST_F(FeedWrites, AnOddPageOfCommentsAddsOnlyTheCommentsThatItHolds) {
    auto &model = *models.emplace_back(std::make_shared<KVQSocialContentUnfilteredModel>(event));
    model.reload();
    ASSERT_TRUE(waitUntil([&] { return model.rowCount() > 0; }));
    KVQSocialContentItem::Ptr post;
    for (const auto &item : model.feed())
        if (item->commentsTotalComments() > 20)
            post = item;
    ASSERT_TRUE(post);
    LFSocialContentCommentsModel comments(post, event);
    const auto load = [&](bool index) {
        bool done = false;
        const auto heard = [&](const Changeset &, const HttpReply &) { done = true; };
        index ? comments.loadCommentsIndex(heard) : comments.loadCommentsNextPage(heard);
        EXPECT_TRUE(waitUntil([&] { return done; }));
    };
    load(true);
    const int rows = comments.numberOfCommentItems();
    ASSERT_TRUE(comments.viewPreviousUrl());
    const MaybeText older = comments.viewPreviousUrl();
    // The bodies are an empty object, null data, data that is an object, and a list whose entry is
    // no comment. After each the row count and the older URL stay as they were, so the same page
    // can be asked for again.
    for (const char *odd :
         {"{}", R"({"data": null, "links": {}})", R"({"data": {}})", R"({"data": [[]], "links": {}})"}) {
        services.answer({.path = u"/comments"_s}, odd);
        load(false);
        EXPECT_EQ(comments.numberOfCommentItems(), rows) << odd;
        EXPECT_EQ(comments.viewPreviousUrl(), older) << odd;
    }

    // Fetches the real older page past the model, to alter it and hand it back as the answer to
    // the model's own request.
    Value::Object page = services.send(u"GET"_s, *comments.viewPreviousUrl()).json.toObject();
    Value::Array data = page.value(u"data"_s).toArray();
    const int olderCount = int(data.size());
    Value::Object anonymous = data.value(0).toObject();
    Value::Object attributes = anonymous.value(u"attributes"_s).toObject();
    attributes.insert(u"oid"_s, u""_s);
    anonymous.insert(u"attributes"_s, attributes);
    // Adds three entries to the page: a null, the newest comment already shown and a copy without
    // an oid. None may add a row, so the count grows by olderCount and not by olderCount + 3.
    data.append({Value(), Value(comments.commentItemAtIndex(rows - 1)->comment->commentDictionary()), anonymous});
    page.insert(u"data"_s, data);
    services.answer({.path = u"/comments"_s}, jsonString(Value(page)).value_or(QString()).toUtf8());
    load(false);
    EXPECT_EQ(comments.numberOfCommentItems(), rows + olderCount);

    // An older page that names itself is read once, and "View Previous" goes.
    ASSERT_TRUE(comments.viewPreviousUrl());
    Value::Object last = services.send(u"GET"_s, *comments.viewPreviousUrl()).json.toObject();
    const int lastCount = int(last.value(u"data"_s).toArray().size());
    last.insert(u"links"_s, Value::Object{{u"next"_s, *comments.viewPreviousUrl()}});
    // Answers each request, not just one, so a model that followed the page's link to itself would
    // be given the same page again.
    services.answer({.path = u"/comments"_s, .times = LocalServices::kAlways},
                    jsonString(Value(last)).value_or(QString()).toUtf8());
    load(false);
    // One less, because the "View Previous" row goes away when no older page is left.
    EXPECT_EQ(comments.numberOfCommentItems(), rows + olderCount + lastCount - 1);
    EXPECT_FALSE(comments.viewPreviousUrl());
    EXPECT_NE(comments.commentItemAtIndex(1)->kind, LFSocialContentCommentsModel::Row::Kind::ViewPrevious);
    services.clearFaults();
}

// A thread of 10,000 comments, some listed twice on a page and some again on the older page, lists each once, in the
// order of its pages; loading the thread anew lists the same.
TEST_F(FeedWrites, TenThousandCommentsAreListedOnceEachInTheirOrder) {
    const auto post = firstPost();
    ASSERT_TRUE(post);
    const auto pageOf = [&](int first, int count, bool older) {
        Value::Array data;
        for (int index = first; index < first + count; ++index) {
            // Every tenth repeats one a few before it.
            const int oid = index % 10 == 9 ? index - 4 : index;
            data.append(Value::Object{{"type", "share_comments"},
                                      {"attributes", Value::Object{{"oid", u"c%1"_s.arg(oid)}, {"body", "Hi"}}}});
        }
        Value::Object page{{"data", data}};
        if (older)
            page.insert(u"links"_s, Value::Object{{"next", post->commentsUrl() + u"?before=1"_s}});
        return jsonString(Value(page)).value_or(QString()).toUtf8();
    };
    LFSocialContentCommentsModel comments(post, event);
    const auto load = [&](bool index, const QByteArray &page) {
        services.answer({.path = u"/comments"_s}, page);
        bool done = false;
        const auto heard = [&](const Changeset &, const HttpReply &) { done = true; };
        index ? comments.loadCommentsIndex(heard) : comments.loadCommentsNextPage(heard);
        EXPECT_TRUE(waitUntil([&] { return done; }));
    };
    const auto listed = [&] {
        QStringList oids;
        for (int row = 0; row < comments.numberOfCommentItems(); ++row) {
            // Rows such as "View Previous" carry no comment and are passed over.
            if (const auto comment = comments.commentItemAtIndex(row)->comment)
                oids.append(comment->oid().value_or(QString()));
        }
        return oids;
    };
    const auto expected = [](int first, int end) {
        QStringList oids;
        for (int index = first; index < end; ++index) {
            // Leaves out the indexes that pageOf turns into repeats, so each oid appears once, at
            // its first place.
            if (index % 10 != 9)
                oids.append(u"c%1"_s.arg(index));
        }
        return oids;
    };
    // The newest 10,000, then an older page that repeats the first half of them.
    load(true, pageOf(5'000, 10'000, true));
    ASSERT_EQ(listed(), expected(5'000, 15'000));
    // Covers 0 to 9,999, of which 5,000 to 9,999 are listed already; only the 4,500 different
    // comments below 5,000 are new, and they go in front. The page has no link, so the older URL
    // must go too.
    load(false, pageOf(0, 10'000, false));
    EXPECT_EQ(listed(), expected(0, 15'000));
    EXPECT_FALSE(comments.viewPreviousUrl());
    // Loading the index replaces the thread: the comments below 5,000 must be gone, not kept in
    // front.
    load(true, pageOf(5'000, 10'000, false));
    EXPECT_EQ(listed(), expected(5'000, 15'000));
}

TEST(CommentLength, IsCutAtFourHundredUnitsWithoutSplittingACharacter) {
    // One character, but two UTF-16 units, which is what QString's size counts.
    const QString smile = u"\U0001F600"_s;
    const struct {
        QString text;
        qsizetype length;
    } cases[] = {{QString(400, u'a'), 400},
                 {QString(401, u'a'), 400},
                 {QString(399, u'a') + smile, 399},
                 {QString(398, u'a') + smile + u"b"_s, 400},
                 {QString(400, u'e') + u"\u0301"_s, 399}};
    for (const auto &[text, length] : cases) {
        const QString cut = truncatedComment(text);
        EXPECT_EQ(cut.size(), length) << text.right(3).toStdString();
        EXPECT_TRUE(text.startsWith(cut));
    }
}

TEST_F(FeedWrites, APhotoLoadsOnceAndAFailedReplyLeavesNothing) {
    const QString folder = Home::cachesFolder() + u"/Social Feed"_s;
    const QString photo = services.origin() + u"/assets/events/northlight/ios-2x/scene-2.jpg"_s;
    const auto load = [&](const QString &url, const QString &name) {
        // A new imager for each load, so a photo can't come from an earlier imager's own state.
        const auto imager = KVQSocialContentImager::imagerWithImageURL(url, name, folder);
        std::optional<QImage> image;
        imager->imageWithCompletion([&](const QImage &loaded) { image = loaded; });
        EXPECT_TRUE(waitUntil([&] { return image.has_value(); }));
        return std::pair(image.value_or(QImage()), imager->canRenderImage());
    };
    services.fail({.path = "scene-2"});
    // The failure is used up by this load. Nothing may be left under the photo's name, or the next
    // load would take it for the photo.
    EXPECT_EQ(load(photo, u"photo-1"_s), std::pair(QImage(), false));
    EXPECT_FALSE(load(services.origin() + u"/assets/events/northlight/ios-2x/scene-999.jpg"_s, u"photo-2"_s).second);

    EXPECT_FALSE(load(photo, u"photo-1"_s).first.isNull());
    // The failed request and the good one.
    EXPECT_EQ(services.requests(u"scene-2"_s).size(), 2);
    // Offline, as after a restart, it comes from the folder.
    services.stop();
    EXPECT_FALSE(load(photo, u"photo-1"_s).first.isNull());

    // A name from the server never leaves the folder.
    const auto outside = KVQSocialContentImager::imagerWithImageURL(photo, u"../../x"_s, folder);
    ASSERT_TRUE(outside->imageCachePath());
    // The slash matters: without it a sibling folder whose name starts with the same text would
    // pass.
    EXPECT_TRUE(outside->imageCachePath()->startsWith(folder + u'/'));
    EXPECT_FALSE(outside->imageCachePath()->contains(u".."_s));
}

TEST_F(FeedWrites, APreviewIsMadeOnceFromThePhotoAndThenReadFromItsOwnFile) {
    const QString folder = Home::cachesFolder() + u"/Social Feed"_s;
    const QString photo = services.origin() + u"/assets/events/northlight/ios-2x/scene-3.jpg"_s;
    const auto imager = KVQSocialContentImager::imagerWithImageURL(photo, u"photo-3"_s, folder);
    ASSERT_TRUE(imager->previewImageCachePath());
    // The preview lies in a folder named after the photo's name, with the file name taken from the
    // URL plus "_preview".
    EXPECT_EQ(*imager->previewImageCachePath(), folder + u"/photo-3/scene-3_preview.jpg"_s);
    const auto preview = [&] {
        std::optional<QImage> image;
        imager->previewImageOfSize({100, 100}, [&](const QImage &loaded) { image = loaded; });
        EXPECT_TRUE(waitUntil([&] { return image.has_value(); }));
        return image.value_or(QImage());
    };

    services.fail({.path = "scene-3"});
    // The completion runs with a null image when the photo can't be loaded, and no preview file
    // may count as ready.
    EXPECT_TRUE(preview().isNull());
    EXPECT_FALSE(imager->canRenderPreviewImage());

    const QImage made = preview();
    ASSERT_FALSE(made.isNull());
    // The size is asked for in points and made in pixels, with the photo's proportions kept. At a
    // scale of 2 the box is 200 by 200, so a photo of 400 by 200 gives a preview of 200 by 100.
    const QSize fitted =
        QImage(*imager->imageCachePath()).size().scaled(QSize(100, 100) * Device::scale(), Qt::KeepAspectRatio);
    EXPECT_EQ(made.size(), fitted);
    QFile file(*imager->previewImageCachePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds PNG data although its name ends in .jpg, so a reader has to go by the
    // content.
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
    file.close();

    // One failed and one good request: the preview was made from the photo that the second one
    // brought.
    EXPECT_EQ(services.requests(u"scene-3"_s).size(), 2);

    // From then on the preview needs neither the network nor the photo.
    services.stop();
    // With the server stopped and the photo deleted, the preview's own file is the only source
    // left.
    QFile::remove(*imager->imageCachePath());
    EXPECT_TRUE(imager->canRenderPreviewImage());
    EXPECT_EQ(preview().size(), fitted);
}

} // namespace
} // namespace qh::test
