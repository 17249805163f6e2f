#include "features/feed/KVQSocialContentActions.h"
#include "features/feed/KVQSocialContentModel.h"
#include "features/feed/LFSocialContentCommentsModel.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "odd_answers/OddAnswers.h"
#include "platform/Dispatch.h"
#include "platform/Port.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/contacts/KVQContactSharingHelper.h"
#include "sync/contacts/KVQContactSyncOperation.h"
#include "sync/http/NetworkActivityIndicator.h"

namespace qh::test {
namespace {

const QString kPublish = u"/control/events/northlight/feed/posts"_s;

/// Hears every end of a load of the feed.
struct FeedLoads : KVQSocialContentModelDelegate {
    void socialContentModelDidLoadItems(const KVQSocialContentItem::List &, bool) override { ++ended; }
    void socialContentModelDidFailLoad(const MaybeError &) override { ++ended; }
    void socialContentModelDidFailLoadNextPage(const MaybeError &) override { ++ended; }
    int ended = 0;
};

/// The sample event's feed with Maya signed in, read by the feed's own models while the services answer oddly. Each
/// read opens the feed anew, as the app does when its screen is shown.
class FeedAnswers : public testing::TestWithParam<Part>, public SampleEvent {
public:
    /// Opens "All Activity", or the feed of the other kind, and waits until its first page has ended.
    void openFeed() {
        model = allActivity ? std::make_unique<KVQSocialContentUnfilteredModel>(event)
                            : std::make_unique<KVQSocialContentModel>(event);
        model->delegate = &loads;
        feedUrl = model->socialFeedUrl().value_or(QString());
        const int before = loads.ended;
        model->reload();
        EXPECT_TRUE(waitUntil([&] { return loads.ended > before && !model->isLoading(); }, kReaderLimit))
            << "the feed never loaded";
    }
    /// Then the page after it, when there is one.
    void scrollToNextPage() {
        if (!model->hasNextPage())
            return;
        const int before = loads.ended;
        model->loadNextPage();
        EXPECT_TRUE(waitUntil([&] { return loads.ended > before && !model->isLoading(); }, kReaderLimit))
            << "the next page never ended";
    }

    /// The feed's copy kept for offline use, newest first.
    QStringList copy() const {
        QStringList rows;
        for (const auto &item : KVQSocialContentCache().loadFromCache(feedUrl))
            rows.append(item->shareID() + u'\t' + item->content());
        return rows;
    }
    QStringList shownIds() const {
        QStringList ids;
        for (const auto &item : model->feed())
            ids.append(item->shareID());
        return ids;
    }

    /// The services' answer to a page of the feed, asked for whole.
    Value page(const QString &url) const {
        const LocalServices::Reply reply = services.send(u"GET"_s, url);
        EXPECT_EQ(reply.status, 200) << url.toStdString();
        return reply.json;
    }
    QString secondPageUrl() const { return page(feedUrl)[u"next"_s].toText(); }

    FakeClock clock;
    FeedLoads loads;
    bool allActivity = true;
    std::unique_ptr<KVQSocialContentModel> model;
    QString feedUrl;
    /// The post removed by the latest change of the second page.
    QString removed;
    /// The post whose comments are read or changed, and the thread as last shown.
    KVQSocialContentItem::Ptr post;
    QStringList comments;
    /// The comments of the newest post, once more after each change of the first page.
    std::optional<qint64> expectedComments;
    /// The post's thread as shown while Maya writes, and how many comments she has sent from it.
    std::unique_ptr<LFSocialContentCommentsModel> thread;
    int sent = 0;
};

using Route = Reader<FeedAnswers>;

/// Maya's comment on the post, as the services take it, from this device or, signed out here, from another.
void comment(FeedAnswers &test, const KVQSocialContentItem &post, const QString &text) {
    const UserPtr user = test.user();
    const QString token =
        user && user->isAuthenticated() ? user->accessToken().value_or(QString()) : test.services.accessToken();
    const QString url = post.commentsUrl() + u"?access_token="_s + QString::fromLatin1(QUrl::toPercentEncoding(token));
    const Value body = Value::Object{{"data", Value::Object{{"attributes", Value::Object{{"body", text}}}}}};
    const LocalServices::Reply reply = test.services.send(u"POST"_s, url, body);
    EXPECT_EQ(reply.status / 100, 2) << reply.body.toStdString();
}

/// The number of comments of a post, as the feed shows it or as its copy keeps it.
std::optional<int> commentsOf(const KVQSocialContentItem::List &items, const KVQSocialContentItem::Ptr &post) {
    for (const auto &item : items) {
        if (post && item->shareID() == post->shareID())
            return item->commentsTotalComments();
    }
    return std::nullopt;
}

/// A post's likes as the app holds them, and as the services count them for Maya.
QString likesOf(const KVQSocialContentItem &post) {
    return post.shareID() + u'\t' + (post.likesIncludesYou() ? u"liked "_s : u"not liked "_s) +
           QString::number(post.likesTotalLikes());
}
QString likesOnServices(const FeedAnswers &test) {
    for (const Value &item : test.page(test.feedUrl)[u"items"_s].toArray()) {
        if (item[u"id"_s].toText() != test.post->shareID())
            continue;
        const Value likes = item[u"object"_s][u"likes"_s];
        return test.post->shareID() + u'\t' + (likes[u"includesYou"_s].toBool() ? u"liked "_s : u"not liked "_s) +
               QString::number(likes[u"totalItems"_s].toInteger());
    }
    return u"none"_s;
}

/// The first page of a feed: "All Activity", or the other, which holds only the posts of the people that the user
/// follows. Signed out, no copy of it is kept.
Route firstPageRoute(const QString &name, const QString &path, bool allActivity, bool isSignedIn) {
    return {
        .name = name,
        .path = path,
        // The first read keeps a copy, so later ones ask only for what changed since: the whole page is asked for.
        .setUp =
            [=](FeedAnswers &test) {
                test.allActivity = allActivity;
                if (!isSignedIn)
                    test.user()->logout();
                test.openFeed();
                for (const auto &item : test.model->feed())
                    if (!test.post && !item->commentsUrl().isEmpty())
                        test.post = item;
                test.expectedComments = commentsOf(test.model->feed(), test.post);
            },
        .answer = [](FeedAnswers &test) { return test.page(test.feedUrl); },
        .read = [](FeedAnswers &test) { test.openFeed(); },
        .stored = isSignedIn ? std::function([](FeedAnswers &test) { return test.copy(); }) : nullptr,
        // A comment on the newest post that takes comments: a new post would be missing from the real answer that the
        // changes are made of, and so be lost by each of them.
        .change =
            [](FeedAnswers &test, int round) {
                ASSERT_TRUE(test.post);
                comment(test, *test.post, u"Later %1"_s.arg(round));
                test.expectedComments = test.expectedComments.value_or(0) + 1;
            },
        .arrived =
            [=](FeedAnswers &test, int) {
                return commentsOf(test.model->feed(), test.post) == test.expectedComments &&
                       (!isSignedIn || commentsOf(KVQSocialContentCache().loadFromCache(test.feedUrl), test.post) ==
                                           test.expectedComments);
            },
        .parts = 3,
    };
}

const std::vector<Route> &routes() {
    static const std::vector<Route> all = {
        firstPageRoute(u"feed_first_page"_s, u"/feed/all"_s, true, true),
        firstPageRoute(u"feed_own_first_page"_s, u"/feed"_s, false, true),
        firstPageRoute(u"feed_first_page_signed_out"_s, u"/feed/all"_s, true, false),
        firstPageRoute(u"feed_own_first_page_signed_out"_s, u"/feed"_s, false, false),
        {
            .name = u"feed_next_page"_s,
            .path = u"/feed/all"_s,
            .answer = [](FeedAnswers &test) { return test.page(test.secondPageUrl()); },
            .read =
                [](FeedAnswers &test) {
                    test.openFeed();
                    test.scrollToNextPage();
                },
            // Only the first page is kept; a next page must leave its copy as it is.
            .stored = [](FeedAnswers &test) { return test.copy(); },
            .change =
                [](FeedAnswers &test, int) {
                    const Value next = test.page(test.secondPageUrl());
                    test.removed = next[u"items"_s].toArray().value(0)[u"id"_s].toText();
                    ASSERT_FALSE(test.removed.isEmpty());
                    const LocalServices::Reply reply =
                        test.services.send(u"DELETE"_s, kPublish + u'/' + test.removed.section(u':', 1));
                    EXPECT_EQ(reply.status / 100, 2) << reply.body.toStdString();
                },
            .arrived =
                [](FeedAnswers &test, int) {
                    const QStringList shown = test.shownIds();
                    return shown.size() == 40 && !shown.contains(test.removed);
                },
            .nth = 2,
            .parts = 3,
        },
        {
            .name = u"feed_like"_s,
            .path = u"/likes"_s,
            .setUp =
                [](FeedAnswers &test) {
                    test.openFeed();
                    test.post = test.model->socialContentItemAtIndex(0);
                    ASSERT_TRUE(test.post && !test.post->likesUrl().isEmpty());
                },
            // Each read taps the button once, so that likes and unlikes alternate. A like that fails tells of nothing:
            // the read ends once its request is answered and the answer taken in.
            .read =
                [](FeedAnswers &test) {
                    const qsizetype asked = test.services.requests(u"/likes"_s).size();
                    KVQSocialContentActions::likeButtonTapped(test.post, test.event);
                    EXPECT_TRUE(waitUntil(
                        [&] {
                            return test.services.requests(u"/likes"_s).size() > asked &&
                                   !NetworkActivityIndicator::isActive();
                        },
                        kReaderLimit))
                        << "the like was never answered";
                    // Its answer is read on a worker, and taken in on the main thread.
                    EXPECT_TRUE(waitForWorkers(kReaderLimit));
                    drainMainQueue();
                },
            .stored = [](FeedAnswers &test) { return QStringList{likesOf(*test.post)}; },
            .change = [](FeedAnswers &, int) {},
            .arrived = [](FeedAnswers &test, int) { return likesOf(*test.post) == likesOnServices(test); },
        },
        {
            .name = u"feed_comments"_s,
            .path = u"/comments"_s,
            .setUp =
                [](FeedAnswers &test) {
                    test.openFeed();
                    for (const auto &item : test.model->feed())
                        if (!test.post && item->commentsTotalComments() > 20)
                            test.post = item;
                    ASSERT_TRUE(test.post) << "no post with a long thread";
                },
            // The thread is read anew each time it is opened, and kept nowhere.
            .read =
                [](FeedAnswers &test) {
                    LFSocialContentCommentsModel thread(test.post, test.event);
                    bool done = false;
                    thread.loadCommentsIndex([&](const Changeset &, const HttpReply &) { done = true; });
                    EXPECT_TRUE(waitUntil([&] { return done; }, kReaderLimit)) << "the thread never loaded";
                    test.comments.clear();
                    for (int row = 0; row < thread.numberOfCommentItems(); ++row) {
                        if (const auto comment = thread.commentItemAtIndex(row)->comment)
                            test.comments.append(comment->oid().value_or(QString()) + u'\t' + comment->body());
                    }
                },
            .change = [](FeedAnswers &test, int round) { comment(test, *test.post, u"Later %1"_s.arg(round)); },
            .arrived =
                [](FeedAnswers &test, int round) {
                    return !test.comments.isEmpty() && test.comments.last().endsWith(u"\tLater %1"_s.arg(round));
                },
        },
        {
            .name = u"feed_new_comment"_s,
            .path = u"/comments"_s,
            .method = u"POST"_s,
            .setUp =
                [](FeedAnswers &test) {
                    test.openFeed();
                    for (const auto &item : test.model->feed())
                        if (!test.post && !item->commentsUrl().isEmpty())
                            test.post = item;
                    ASSERT_TRUE(test.post) << "no post that takes comments";
                    test.thread = std::make_unique<LFSocialContentCommentsModel>(test.post, test.event);
                    bool done = false;
                    test.thread->loadCommentsIndex([&](const Changeset &, const HttpReply &) { done = true; });
                    EXPECT_TRUE(waitUntil([&] { return done; }, kReaderLimit)) << "the thread never loaded";
                },
            // Each read sends another comment from the thread on screen, which shows it from the answer. Nothing is
            // kept.
            .read =
                [](FeedAnswers &test) {
                    bool done = false;
                    test.thread->postNewComment(u"Mine %1"_s.arg(++test.sent),
                                                [&](const Changeset &, const HttpReply &) { done = true; });
                    EXPECT_TRUE(waitUntil([&] { return done; }, kReaderLimit)) << "the comment was never answered";
                },
            .change = [](FeedAnswers &, int) {},
            .arrived =
                [](FeedAnswers &test, int) {
                    const int rows = test.thread->numberOfCommentItems();
                    const auto last = rows ? test.thread->commentItemAtIndex(rows - 1)->comment : nullptr;
                    return last && last->body() == u"Mine %1"_s.arg(test.sent);
                },
        },
    };
    return all;
}

QUILLHAVEN_ROUTE_TABLE(FeedAnswers, routes);

struct ContactSource : ContactHelperSource {
    std::shared_ptr<KVQContactSharingHelper> contactHelper() override { return helper.lock(); }
    std::weak_ptr<KVQContactSharingHelper> helper;
};

/// Maya, who has shared her contact with Jonas and with Ana, reading the contacts she shared while the services
/// answer oddly.
class SharedContactAnswers : public testing::TestWithParam<Part>, public SampleEvent {
public:
    QStringList contacts() const {
        return test::column(attendees, u"SELECT oid || char(9) || ifnull(status, '') || ' ' || "
                                       "ifnull(first_name, '') FROM contacts ORDER BY oid"_s);
    }

    FakeClock clock;
    std::shared_ptr<KVQContactSharingHelper> contactHelper = std::make_shared<KVQContactSharingHelper>();
};

const std::vector<Reader<SharedContactAnswers>> &contactRoutes() {
    static const std::vector<Reader<SharedContactAnswers>> all = {
        {
            .name = u"shared_contacts"_s,
            .path = u"list_shared"_s,
            .setUp =
                [](SharedContactAnswers &test) {
                    installPort<ContactHelperSource, ContactSource>().helper = test.contactHelper;
                    test.services.shareContact(sample::kAttendee, sample::kPatron);
                    test.services.shareContact(sample::kAttendee, sample::kAdmin);
                    test.services.shareContact(sample::kEventOnly, sample::kAttendee);
                },
            .read = [](SharedContactAnswers &) { runOperations(KVQContactSyncOperation::operations()); },
            .stored = [](SharedContactAnswers &test) { return test.contacts(); },
            .change =
                [](SharedContactAnswers &test, int round) {
                    test.services.changeAccount(sample::kPatron, {{"first_name", u"Later %1"_s.arg(round)}});
                },
            .arrived = [](SharedContactAnswers &test,
                          int round) { return test.contacts().filter(u" Later %1"_s.arg(round)).size() == 1; },
            .parts = 2,
        },
    };
    return all;
}

QUILLHAVEN_ROUTE_TABLE(SharedContactAnswers, contactRoutes);

} // namespace
} // namespace qh::test
