#include "features/feed/KVQSocialContentModel.h"
#include "foundation/Json.h"
#include "foundation/dates/KVQDateHelper.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/Home.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/feed/KVQSocialContentHTTPClient.h"
#include "sync/http/NetworkActivityIndicator.h"
#include "sync/offline/KVQURLOfflineRequestCache.h"

#include <QDir>

#include <gtest/gtest.h>

#include <set>

namespace qh::test {
namespace {

struct Loads : KVQSocialContentModelDelegate {
    void socialContentModelDidLoadItems(const KVQSocialContentItem::List &items, bool replaced) override {
        ++count;
        lastItems = items;
        lastReplaced = replaced;
        shownCounts.append(int(items.size()));
    }
    void socialContentModelDidFailLoadNextPage(const MaybeError &) override { ++nextPageFailures; }
    void socialContentModelDidFailLoad(const MaybeError &error) override {
        ++count;
        ++failures;
        lastError = error;
    }
    int count = 0;
    int failures = 0;
    int nextPageFailures = 0;
    KVQSocialContentItem::List lastItems;
    bool lastReplaced = false;
    QList<int> shownCounts;
    MaybeError lastError;
};

QStringList idsOf(const KVQSocialContentItem::List &items) {
    QStringList ids;
    for (const auto &item : items)
        ids.append(item->shareID());
    return ids;
}

class FeedModel : public testing::Test, public SampleEvent {
protected:
    /// Waits for the delegate to hear of one more load, and for that load to end.
    void reload(KVQSocialContentModel &model) {
        model.delegate = &loads;
        const int before = loads.count;
        model.reload();
        ASSERT_TRUE(waitUntil([&] { return loads.count > before && !model.isLoading(); }));
    }
    /// The same for a first page of thousands of posts, which a loaded machine takes long to serve, to read and to
    /// copy: the wait follows the load through those steps, for as long as it goes on from one to the next.
    void reloadLarge(KVQSocialContentModel &model, int posts) {
        model.delegate = &loads;
        const int before = loads.count;
        const qsizetype served = services.requests(u"/feed/all"_s).size();
        model.reload();
        const auto steps = [&] {
            return qint64(services.requests(u"/feed/all"_s).size() > served) +
                   qint64(column(u"SELECT count(*) FROM feed_items"_s) == QStringList{QString::number(posts)}) +
                   qint64(loads.count > before) + qint64(!model.isLoading());
        };
        ASSERT_TRUE(waitForCount(steps, 4));
    }
    bool nextPage(KVQSocialContentModel &model) {
        model.delegate = &loads;
        const int before = loads.count;
        if (!model.hasNextPage())
            return false;
        model.loadNextPage();
        return waitUntil([&] { return loads.count > before; });
    }
    QList<LocalServices::Request> nextPageRequests() const {
        QList<LocalServices::Request> pages;
        for (const auto &request : services.requests(u"/feed"_s)) {
            if (request.query.toObject().contains(u"before"_s))
                pages.append(request);
        }
        return pages;
    }
    void retryStoredWrites() {
        bool done = false;
        KVQURLOfflineRequestCache::sharedInstance().retryCachedRequests([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    Loads loads;
};

TEST_F(FeedModel, PagesToTheEndNewestFirstWithNoPostTwiceAlsoWhenPostsArriveMeanwhile) {
    KVQSocialContentUnfilteredModel model(event);
    reload(model);
    ASSERT_EQ(model.rowCount(), 20);
    EXPECT_TRUE(loads.lastReplaced);
    ASSERT_TRUE(nextPage(model));
    EXPECT_EQ(loads.lastItems.size(), 20);
    EXPECT_FALSE(loads.lastReplaced);

    services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s, Value::Object{{"content", "Hello!"}});
    while (nextPage(model)) {
    }
    const QStringList ids = idsOf(model.feed());
    EXPECT_EQ(ids.size(), 300);
    EXPECT_EQ(std::set(ids.begin(), ids.end()).size(), 300u);
    EXPECT_FALSE(ids.contains(u"shares:301"_s));
    for (int row = 1; row < model.rowCount(); ++row)
        EXPECT_GE(*model.feed()[row - 1]->publishedDate(), *model.feed()[row]->publishedDate()) << row;
}

TEST_F(FeedModel, AFeedOfFiveThousandPostsIsKeptWholeAndItsCopyShrinksWithIt) {
    services.send(u"POST"_s, u"/control/events/northlight/feed"_s, Value::Object{{"page_size", 6000}});
    services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s, Value::Object{{"count", 4700}});
    KVQSocialContentUnfilteredModel all(event);
    reloadLarge(all, 5000);
    ASSERT_EQ(all.rowCount(), 5000);
    // The first posts show while the rest is on its way, online as from the copy.
    EXPECT_EQ(loads.shownCounts, (QList<int>{KVQSocialContentModel::kFirstPosts, 5000}));

    services.stop();
    KVQSocialContentUnfilteredModel offline(event);
    loads.shownCounts.clear();
    reload(offline);
    EXPECT_EQ(offline.rowCount(), 5000);
    // The copy shows while the page is tried, and the load ends on it.
    EXPECT_EQ(loads.shownCounts, (QList<int>{KVQSocialContentModel::kFirstPosts, 5000, 5000}));
    const QStringList online = idsOf(all.feed()), copy = idsOf(offline.feed());
    EXPECT_EQ(std::set(copy.begin(), copy.end()), std::set(online.begin(), online.end()));

    // A shorter first page leaves no older rows behind.
    services.start();
    services.send(u"POST"_s, u"/control/events/northlight/feed"_s, Value::Object{{"page_size", 20}});
    reload(all);
    ASSERT_EQ(all.rowCount(), 20);
    EXPECT_EQ(column(u"SELECT count(*) FROM feed_items"_s), QStringList{u"20"_s});
}

TEST_F(FeedModel, AFailedNextPageIsToldAndAskedForAgainOnlyAfterAWhile) {
    FakeClock clock;
    KVQSocialContentUnfilteredModel all(event);
    reload(all);
    services.fail({.path = u"/feed/all"_s, .times = LocalServices::kAlways}, 503);
    all.delegate = &loads;
    ASSERT_TRUE(all.hasNextPage());
    all.loadNextPage();
    ASSERT_TRUE(waitUntil([&] { return loads.nextPageFailures == 1; }));
    EXPECT_FALSE(all.isLoading());
    EXPECT_FALSE(all.hasNextPage());
    all.loadNextPage();
    clock.advance(KVQSocialContentModel::kNextPageRetryDelay);
    ASSERT_TRUE(all.hasNextPage());

    services.clearFaults();
    ASSERT_TRUE(nextPage(all));
    EXPECT_EQ(all.rowCount(), 40);
    EXPECT_EQ(nextPageRequests().size(), 2);
}

// A refused next page would be refused again at every scroll: the feed ends before it. A service that asks to be
// left alone a while is asked again after a while.
TEST_F(FeedModel, ARefusedNextPageEndsTheFeedThere) {
    FakeClock clock;
    for (const auto &[status, askedAgain] : {std::pair(404, false), std::pair(403, false), std::pair(429, true)}) {
        KVQSocialContentUnfilteredModel all(event);
        reload(all);
        services.fail({.path = u"/feed/all"_s, .times = LocalServices::kAlways}, status);
        all.delegate = &loads;
        const int failures = loads.nextPageFailures;
        ASSERT_TRUE(all.hasNextPage());
        all.loadNextPage();
        ASSERT_TRUE(waitUntil([&] { return loads.nextPageFailures == failures + 1; })) << status;
        clock.advance(KVQSocialContentModel::kNextPageRetryDelay);
        EXPECT_EQ(all.hasNextPage(), askedAgain) << status;
        EXPECT_EQ(all.rowCount(), 20) << status;
        services.clearFaults();
    }
}

// A next page that names a page already asked for would bring the same posts again at every scroll: the feed ends
// there, with what it brought shown once.
TEST_F(FeedModel, ANextPageThatNamesAPageAlreadyAskedForEndsTheFeed) {
    KVQSocialContentUnfilteredModel all(event);
    reload(all);
    const QString first = *all.socialFeedUrl();
    const QString second = *services.send(u"GET"_s, first).json[u"next"_s].asText();
    const Value::Object page = services.send(u"GET"_s, second).json.toObject();
    for (const QString &named : {second, first}) {
        SCOPED_TRACE(named.toStdString());
        reload(all);
        Value::Object looping = page;
        looping[u"next"_s] = named;
        services.clearRequests();
        services.answer({.path = u"/feed/all"_s, .times = LocalServices::kAlways}, jsonString(looping)->toUtf8());
        int pages = 0;
        while (pages < 10 && nextPage(all))
            ++pages;
        EXPECT_EQ(pages, 1);
        EXPECT_EQ(services.requests(u"/feed/all"_s).size(), 1);
        EXPECT_FALSE(all.hasNextPage());
        const QStringList ids = idsOf(all.feed());
        EXPECT_EQ(ids.size(), 40);
        EXPECT_EQ(std::set(ids.begin(), ids.end()).size(), 40u);
        services.clearFaults();
    }
}

// A first page that lacks its list of posts is no feed: the copy stays as it was, and the next page that is one brings
// what changed meanwhile.
TEST_F(FeedModel, AFirstPageWithoutItsListOfPostsLeavesTheCopyAsItWas) {
    KVQSocialContentUnfilteredModel all(event);
    reload(all);
    const QStringList first = idsOf(all.feed());
    for (const char *odd : {"{}", R"({"items": null, "next": "https://feed.example/x"})", R"({"items": {}})"}) {
        services.answer({.path = u"/feed/all"_s}, odd);
        reload(all);
        EXPECT_EQ(idsOf(all.feed()), first) << odd;
        EXPECT_EQ(column(u"SELECT count(*) FROM feed_items"_s), QStringList{u"20"_s}) << odd;
    }
    services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s, Value::Object{{"content", "Fresh news"}});
    reload(all);
    EXPECT_EQ(all.feed().value(0)->content(), "Fresh news");
}

// A post that the first page lists but that cannot be read is no removed one: its copy stays, shown and kept, until a
// page read whole says otherwise. A page of which no post can be read leaves the copy as it was.
TEST_F(FeedModel, APostOfTheFirstPageThatCannotBeReadKeepsItsCopy) {
    KVQSocialContentUnfilteredModel all(event);
    reload(all);
    const QString url = *all.socialFeedUrl();
    const QStringList first = idsOf(all.feed());
    ASSERT_EQ(first.value(0), u"shares:300"_s);
    const Value::Object page = services.send(u"GET"_s, url).json.toObject();
    const auto copy = [&] {
        QStringList ids = idsOf(KVQSocialContentCache().loadFromCache(url));
        ids.sort();
        return ids;
    };
    QStringList kept = first;
    kept.sort();
    const Value::Array listed = page.value(u"items"_s).toArray();
    const auto newestWith = [&](const char *field, const Value &value) {
        Value::Object newest = listed.value(0).toObject();
        newest.insert(QString::fromLatin1(field), value);
        return Value(newest);
    };
    const std::pair<const char *, Value> cases[] = {
        {"no id", newestWith("id", Value())},
        {"an empty id", newestWith("id", u""_s)},
        {"a number for its verb", newestWith("verb", 7)},
        {"null", Value()},
        {"a text", Value(u"shares:300"_s)},
        {"a number", Value(300)},
    };
    for (const auto &[newest, element] : cases) {
        for (const bool alone : {false, true}) {
            Value::Object odd = page;
            Value::Array items = listed;
            items[0] = element;
            // Also as a page of that one post alone: a list of which nothing can be read is no empty feed.
            if (alone)
                items = Value::Array{element};
            odd.insert(u"items"_s, items);
            services.answer({.path = u"/feed/all"_s}, jsonString(Value(odd)).value_or(QString()).toUtf8());
            reload(all);
            EXPECT_EQ(idsOf(all.feed()).join(u' ').toStdString(), first.join(u' ').toStdString())
                << newest << ", alone " << alone;
            EXPECT_EQ(copy().join(u' ').toStdString(), kept.join(u' ').toStdString()) << newest << ", alone " << alone;
        }
    }
    services.send(u"DELETE"_s, u"/control/events/northlight/feed/posts/300"_s);
    reload(all);
    EXPECT_FALSE(idsOf(all.feed()).contains(u"shares:300"_s));
    EXPECT_FALSE(copy().contains(u"shares:300"_s));
}

// A reload that the service answers "unchanged" shows the first page's copy again: the next page is the one after
// that copy, not the one after the last page read before, whose posts would otherwise be passed over.
TEST_F(FeedModel, AnUnchangedReloadPagesOnFromItsFirstPage) {
    KVQSocialContentUnfilteredModel all(event);
    reload(all);
    ASSERT_TRUE(nextPage(all));
    ASSERT_TRUE(nextPage(all));
    ASSERT_EQ(all.rowCount(), 60);
    const QStringList second = idsOf(all.feed()).mid(20, 20);
    reload(all);
    ASSERT_EQ(all.rowCount(), 20);
    ASSERT_TRUE(nextPage(all));
    EXPECT_EQ(idsOf(all.feed()).mid(20), second);
}

TEST_F(FeedModel, AnUnchangedFeedIsShownFromItsOwnCopyAndEachFeedKeepsItsOwnDate) {
    KVQSocialContentUnfilteredModel all(event);
    reload(all);
    const QStringList first = idsOf(all.feed());
    reload(all);
    EXPECT_EQ(idsOf(all.feed()), first);
    const auto requests = services.requests(u"/feed/all"_s);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].headers["if-modified-since"], Value());
    EXPECT_NE(requests[1].headers["if-modified-since"].toText(), QString());
    EXPECT_EQ(requests[1].status, 304);
    // Paging goes on from the copy, also in a model that never saw the page itself.
    KVQSocialContentUnfilteredModel later(event);
    reload(later);
    EXPECT_EQ(services.requests(u"/feed/all"_s).value(2).status, 304);
    ASSERT_TRUE(nextPage(later));
    EXPECT_EQ(later.rowCount(), 40);
    // A next page never asks whether it changed, also when it was fetched before.
    KVQSocialContentUnfilteredModel again(event);
    reload(again);
    ASSERT_TRUE(nextPage(again));
    EXPECT_EQ(again.rowCount(), 40);
    const auto pages = nextPageRequests();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[1].query, pages[0].query);
    for (const auto &page : pages)
        EXPECT_EQ(page.headers["if-modified-since"], Value());

    // The user's feed has never been fetched, so it is asked for unconditionally and shows its own posts.
    KVQSocialContentModel mine(event);
    reload(mine);
    EXPECT_EQ(services.requests(u"/users/user-maya/feed"_s).value(0).headers["if-modified-since"], Value());
    ASSERT_GT(mine.rowCount(), 0);
    EXPECT_NE(idsOf(mine.feed()), first);

    // A new post changes the feed: the next reload brings it.
    services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s, Value::Object{{"content", "Fresh news"}});
    reload(all);
    EXPECT_EQ(all.feed().value(0)->content(), "Fresh news");
}

// Only a feed's first page is asked for conditionally, so only first pages keep the date of their last change; that of
// a next page, which was kept too once, goes when the page is read again.
TEST_F(FeedModel, OnlyFirstPagesKeepTheDateOfTheirLastChange) {
    const auto stored = [] {
        return KVQSettingsHelper::dictionaryFromSettingValueJsonForSettingKey(kSocialContentLastModifiedKey)
            .value_or(Value::Object())
            .keys();
    };
    KVQSocialContentUnfilteredModel all(event);
    reload(all);
    for (int page = 0; page < 3; ++page)
        ASSERT_TRUE(nextPage(all));
    const QStringList firstPages = stored();
    ASSERT_EQ(firstPages.size(), 1);
    EXPECT_TRUE(firstPages[0].endsWith(u"/all"_s)) << firstPages[0].toStdString();

    const auto pages = nextPageRequests();
    ASSERT_EQ(pages.size(), 3);
    // As the feed links its next page.
    const QString nextPage = services.origin() + pages[0].path + u"?before="_s + pages[0].query["before"].toText();
    Value::Object grown{{firstPages[0], "Tue, 29 Dec 2026 10:00:00 GMT"}, {nextPage, "Tue, 29 Dec 2026 10:00:00 GMT"}};
    KVQSettingsHelper::setValue(jsonString(grown), kSocialContentLastModifiedKey, true);
    KVQSocialContentUnfilteredModel again(event);
    reload(again);
    ASSERT_TRUE(this->nextPage(again));
    EXPECT_EQ(stored(), firstPages);
}

TEST_F(FeedModel, MyFeedShowsOnlyTheUsersOwnPostsAndThoseOfThePeopleTheyFollow) {
    KVQSocialContentModel mine(event);
    reload(mine);
    while (nextPage(mine)) {
    }
    QSet<QString> followed;
    for (const auto &item : mine.feed())
        followed.insert(item->actorIdent());
    followed.remove(u"maya"_s);
    ASSERT_FALSE(followed.isEmpty());
    KVQSocialContentUnfilteredModel all(event);
    reload(all);
    QString stranger;
    for (const auto &item : all.feed()) {
        if (item->actorIdent().startsWith(u'a') && !followed.contains(item->actorIdent()))
            stranger = item->actorIdent();
    }
    ASSERT_FALSE(stranger.isEmpty());

    const QString friendly = *followed.begin();
    for (const QString &ident : {u"maya"_s, friendly, stranger})
        services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s,
                      Value::Object{{"ident", ident}, {"content", u"News from "_s + ident}});
    reload(mine);
    QStringList news;
    for (const auto &item : mine.feed()) {
        if (item->content().startsWith(u"News from "_s))
            news.append(item->actorIdent());
    }
    EXPECT_EQ(QSet(news.begin(), news.end()), QSet<QString>({u"maya"_s, friendly}));
    reload(all);
    EXPECT_EQ(all.feed().value(0)->actorIdent(), stranger);
}

// My Feed asked for while one person is signed in, and answered once they have signed out, is not shown: the feed of
// whoever is signed in then is asked for and shown instead. The same for its next page.
TEST_F(FeedModel, MyFeedAnsweredAfterTheUserSignedOutShowsTheFeedOfWhoeverIsSignedInThen) {
    for (const bool nextPage : {false, true}) {
        SCOPED_TRACE(nextPage ? "a next page" : "a first page");
        signIn(sample::kAttendee);
        KVQSocialContentModel mine(event);
        mine.delegate = &loads;
        if (nextPage) {
            // Enough of the user's own posts for a second page.
            for (int post = 0; post < 3; ++post)
                services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s,
                              Value::Object{{"ident", sample::kAttendee}, {"content", "Mine"}});
            reload(mine);
            ASSERT_TRUE(mine.hasNextPage());
            services.stall({.path = u"/users/"_s});
            mine.loadNextPage();
        } else {
            services.stall({.path = u"/users/"_s});
            mine.reload();
        }
        ASSERT_TRUE(waitUntil([&] { return !services.requests(u"/users/"_s).isEmpty(); }));
        const qsizetype asked = services.requests(u"/feed"_s).size();
        user()->logout();
        // As the feed screen does when the profile changes.
        mine.reload();
        services.release();
        ASSERT_TRUE(waitUntil([&] { return !mine.isLoading() && services.requests(u"/feed"_s).size() > asked; }));
        EXPECT_FALSE(services.requests(u"/feed"_s).last().path.contains(u"/users/"_s));
        KVQSocialContentModel signedOut(event);
        reload(signedOut);
        ASSERT_FALSE(signedOut.feed().isEmpty());
        EXPECT_EQ(idsOf(mine.feed()), idsOf(signedOut.feed()));
        services.clearFaults();
    }
}

TEST_F(FeedModel, EveryCommentInTheSampleFollowsItsPost) {
    KVQSocialContentUnfilteredModel all(event);
    reload(all);
    int comments = 0;
    for (const auto &post : all.feed()) {
        if (post->commentsUrl().isEmpty())
            continue;
        const Value page = services.send(u"GET"_s, post->commentsUrl()).json;
        for (const Value &comment : page[u"data"_s].toArray()) {
            const auto created = KVQDateHelper::dateFromDbString(comment[u"attributes"_s][u"created_at"_s]);
            ASSERT_TRUE(created);
            EXPECT_GE(*created, *post->publishedDate()) << post->shareID().toStdString();
            ++comments;
        }
    }
    EXPECT_GT(comments, 20);
}

TEST_F(FeedModel, OfflineEachFeedShowsItsCachedFirstPageNewestFirst) {
    KVQSocialContentUnfilteredModel all(event);
    reload(all);
    KVQSocialContentModel mine(event);
    reload(mine);
    const QStringList allIds = idsOf(all.feed()), myIds = idsOf(mine.feed());

    services.stop();
    KVQSocialContentUnfilteredModel allAgain(event);
    reload(allAgain);
    EXPECT_EQ(idsOf(allAgain.feed()), allIds);
    KVQSocialContentModel mineAgain(event);
    reload(mineAgain);
    EXPECT_EQ(idsOf(mineAgain.feed()), myIds);
    EXPECT_EQ(loads.failures, 0);
}

/// The first pages that are still coming in.
QStringList pageFiles() {
    return QDir(Home::temporaryFolder() + u"/feed-pages"_s).entryList(QDir::Files);
}

// A first page that grows past the largest that a page may be is refused as it comes: the feed shows its copy, or
// tells why it has none, and nothing of the page stays on the disk.
TEST_F(FeedModel, AFirstPagePastTheLargestIsRefusedAsItComes) {
    KVQSocialContentUnfilteredModel all(event);
    reload(all);
    const QStringList copy = idsOf(all.feed());
    services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s, Value::Object{{"content", "Fresh news"}});
    const qint64 largest = KVQSocialContentHTTPClient::largestPage();
    KVQSocialContentHTTPClient::setLargestPage(4096);
    // The page goes on past twice that, as a page that never ends would.
    services.trickle({.path = u"/feed"_s, .times = LocalServices::kAlways}, 8192);

    KVQSocialContentUnfilteredModel again(event);
    reload(again);
    EXPECT_EQ(idsOf(again.feed()), copy);
    KVQSocialContentModel mine(event);
    reload(mine);
    EXPECT_EQ(mine.rowCount(), 0);
    ASSERT_TRUE(loads.lastError);
    EXPECT_EQ(loads.lastError->code, kSocialContentPageTooLargeError);
    EXPECT_TRUE(waitUntil([] { return pageFiles().isEmpty(); })) << pageFiles().join(u", "_s).toStdString();
    KVQSocialContentHTTPClient::setLargestPage(largest);
    services.clearFaults();
}

// A feed that shows nothing yet shows its copy while a slow first page comes; closed meanwhile, it ends the request
// and leaves no file of the page.
TEST_F(FeedModel, AFeedShowsItsCopyWhileASlowFirstPageComesAndEndsThePageWhenClosed) {
    KVQSocialContentUnfilteredModel all(event);
    reload(all);
    const QStringList copy = idsOf(all.feed());
    services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s, Value::Object{{"content", "Fresh news"}});
    services.trickle({.path = u"/feed/all"_s}, 10);

    auto again = std::make_unique<KVQSocialContentUnfilteredModel>(event);
    again->delegate = &loads;
    const int before = loads.count;
    again->reload();
    ASSERT_TRUE(waitUntil([&] { return loads.count > before; }));
    EXPECT_TRUE(again->isLoading());
    EXPECT_EQ(idsOf(again->feed()), copy);
    EXPECT_EQ(loads.failures, 0);
    ASSERT_TRUE(waitUntil([] { return pageFiles().size() == 1; }));

    again.reset();
    EXPECT_TRUE(waitUntil([] { return pageFiles().isEmpty() && !NetworkActivityIndicator::isActive(); }))
        << pageFiles().join(u", "_s).toStdString();
    services.clearFaults();
}

TEST_F(FeedModel, AFailedFirstPageOfASignedOutUsersFeedShowsNothing) {
    user()->logout();
    KVQSocialContentUnfilteredModel all(event);
    reload(all);
    services.fail({.path = "/feed", .times = LocalServices::kAlways});
    KVQSocialContentModel mine(event);
    reload(mine);
    EXPECT_EQ(mine.rowCount(), 0);
    EXPECT_EQ(loads.failures, 1);
    ASSERT_TRUE(loads.lastError);
    KVQSocialContentUnfilteredModel allAgain(event);
    reload(allAgain);
    EXPECT_EQ(allAgain.rowCount(), 20);
}

} // namespace
} // namespace qh::test
