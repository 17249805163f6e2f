/*
 * Drives the composer for photos, notes and shared sessions against local services, then compares
 * what the services, the event database and the device's files hold afterwards. The tests of the
 * Composer fixture typically open a composer over one presenter, type and tap in it, and read the
 * result from the collected outcomes, a freshly fetched record or the services' own lists.
 * Refusals are planted in the services and retries are stepped by a fake clock, so a test waits
 * until a refusal has been heard before it moves the time on. The layout tests work on the sharing
 * view alone, with no composer around it.
 */
#include "features/photos/camera/KVQCameraPreviewView.h"
#include "features/photos/sharing/KVQSharingController.h"
#include "platform/camera/FrameSource.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"
#include "support/sync/SampleEvent.h"
#include "support/theme/TestTheme.h"

#include "database/DatabaseContexts.h"
#include "database/KVQEntityMetadata.h"
#include "detail/actions/LFDetailAction.h"
#include "kit/containers/Bars.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/TextView.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/Home.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/photos/KVQPendingPhotoShares.h"
#include "sync/user_data/KVQUpSyncOperation.h"
#include "sync/user_data/LFUserAggregateSyncController.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace qh::test {
namespace {

// Paints a blue picture whose top left quarter is orange: 1600 by 1200 by default, with 800 by 600
// of it orange. It is drawn in memory, so no test depends on a picture file.
QImage poster(QSize size = {1600, 1200}) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter painter(&picture);
    painter.fillRect(QRect(QPoint(), size / 2), QColor(0xf2, 0xa9, 0x00));
    return picture;
}

// Holds what a composer needs around it: a signed-in sample event, a screen to be presented from,
// and a list that collects how each composer ended.
class Composer : public ScreenTest, public SampleEvent {
protected:
    // Member initializers run before this body, so the presenter already exists here although it
    // is declared further down.
    Composer() { show(presenter); }

    EntityPtr keynote() const {
        return KVQEntityMetadata::entityWithTableName(u"activities"_s, sample::kKeynote, currentEventDatabaseQueue());
    }
    // Opens a composer for the keynote and lets the screen settle. The outcome can come long after
    // this returns, so the callback appends to the fixture's list and tests wait on that list. An
    // empty list means that the composer has not reported yet.
    void compose(ShareType type, const QImage &photo = {}) {
        KVQSharingComposerPort().compose(keynote(), type, photo, presenter.get(),
                                         [this](const SharingComposer::Outcome &outcome) { outcomes.append(outcome); });
        settle();
    }
    // Gives null when nothing is presented or when the presented controller is of another type, so
    // it also tells whether a composer is still open. The pointer is borrowed from the presenter
    // and must not be kept past the composer's closing.
    KVQSharingController *composer() const {
        return dynamic_cast<KVQSharingController *>(presenter->presentedController().get());
    }
    // Fetches the keynote's item of that share type from the database on each call. A test
    // therefore sees what was saved, not the object that the composer is working on; null means
    // that no such item is stored.
    TesselItem::Ptr stored(const QString &shareType) const {
        return TesselItem::fetchTesselItemWithShareType(shareType, u"activities"_s, sample::kKeynote);
    }

    std::shared_ptr<ViewController> presenter = std::make_shared<ViewController>();
    // One entry for each report, so emptiness shows that the composer is still undecided and the
    // first entry tells how it ended.
    QList<SharingComposer::Outcome> outcomes;
};

TEST_F(Composer, APhotoUploadsWhileTheCaptionIsWrittenAndIsPostedWithIt) {
    compose(ShareType::Photo, poster());
    ASSERT_TRUE(sees(u"sharing_photo"_s));
    EXPECT_TRUE(sees(u"Photo"_s));
    // Nothing has been typed yet, so the count stands at the full 420 characters.
    EXPECT_EQ(find<Label>(u"sharing_count_down"_s)->text(), "420");
    // The upload has begun before the caption is done.
    EXPECT_TRUE(waitUntil([&] { return services.requests("/photo-uploads").size() == 1; }));
    type(u"sharing_text"_s, u"Full house for the keynote"_s);
    // The caption has 26 characters, and 420 - 26 = 394.
    EXPECT_EQ(find<Label>(u"sharing_count_down"_s)->text(), "394");
    saveScreenshot(u"composer-photo"_s);

    // The path is read while the composer is still open, since composer() gives null once it has
    // closed. An item without an attachment gives an empty path, which fails the check for the
    // file below.
    const QString picture = composer()->tesselItem()->attachmentPath.value_or(QString());
    EXPECT_TRUE(QFile::exists(picture));
    tap(u"Post"_s);
    ASSERT_TRUE(waitUntil([&] { return !outcomes.isEmpty(); }));
    EXPECT_TRUE(outcomes[0].didShare);
    EXPECT_EQ(outcomes[0].awardedTriggers, QList{GameTrigger::ActivityFeedPostPhoto});

    // The control route gives the services' own view of the event's photos, so these checks do not
    // rest on anything that the client says about itself.
    const Value::Array photos = services.send(u"GET"_s, u"/control/events/northlight/photos"_s).json.toArray();
    ASSERT_FALSE(photos.isEmpty());
    EXPECT_EQ(photos.last()["caption"].toText(), "Full house for the keynote");
    EXPECT_EQ(photos.last()["state"].toText(), "finalized");
    // Saved as the hub has it, so the up-sync leaves it be; the picture is gone from the device.
    const TesselItem::Ptr item = stored(u"photo"_s);
    // An assertion, not an expectation, because the next line reads through the pointer.
    ASSERT_TRUE(item);
    EXPECT_EQ(item->updatedBy, kUpdatedByServer);
    // The file may go a little after the outcome is reported, so its removal is waited for and not
    // checked at once.
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(picture); }));
}

TEST_F(Composer, WithTheServicesDownSayingThatThePhotoFailedAndShareAgainRetriesWithTheSamePicture) {
    FakeClock clock;
    // This is the route on which a place for the photo is reserved, the first step of an upload.
    // Refusing it keeps a photo from getting any further.
    const QString reservations = u"/client/v3/user/events/northlight/photos"_s;
    // The refusal holds for each POST to this route until clearFaults() is called, however often
    // the composer tries.
    services.fail({.path = reservations, .method = "POST", .times = LocalServices::kAlways}, 503);
    // A retry is timed from the moment the composer hears the refusal, which can be well after the services have
    // counted the request, so each step waits for the composer to have heard it.
    const LogRecorder log;
    // Counts the log line that the composer writes on hearing a refusal. The log grows through the
    // test, so the number covers the upload begun at opening as well as those begun by Post.
    const auto refusalsHeard = [&] { return log.text().count(u"Unsuccessful at reserving a placeholder photo"_s); };
    compose(ShareType::Photo, poster());
    // The first refusal belongs to the upload that starts with the composer, before Post is
    // tapped.
    ASSERT_TRUE(waitUntil([&] { return refusalsHeard() == 1; }));
    EXPECT_EQ(services.requests(reservations).size(), 1);
    type(u"sharing_text"_s, u"Stage lights"_s);
    // Share starts afresh, with three tries of its own, five seconds apart.
    tap(u"Post"_s);
    // Attempt 1 was spent at opening, so the three tries that Post starts are numbers 2, 3 and 4.
    // Tapping Post causes attempt 2, and the five seconds added at the end of a round bring the
    // next one: 3 after the first round, 4 after the second.
    for (int attempt = 2; attempt <= 4; ++attempt) {
        ASSERT_TRUE(waitUntil([&] { return refusalsHeard() == attempt; }));
        EXPECT_EQ(services.requests(reservations).size(), attempt);
        // Lets work queued by the refusal run before the prompt is looked for; otherwise a prompt
        // that came too early could slip past the check.
        drainMainQueue();
        EXPECT_FALSE(isPromptShown());
        clock.advance(5s);
    }
    // The last round moved the clock five seconds past the fourth refusal. The prompt comes then
    // instead of a fifth request, as the count of four confirms.
    ASSERT_TRUE(waitUntil([&] { return isPromptShown(); }));
    EXPECT_EQ(services.requests(reservations).size(), 4);
    EXPECT_EQ(promptTexts(), (QStringList{"Error", "Photo Upload Failed", "OK"}));
    answer(u"OK"_s);
    // A failed upload is no outcome: the composer stays open with its text and its picture, so
    // that Post can be tapped again.
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_EQ(find<TextView>(u"sharing_text"_s)->text(), "Stage lights");
    const QString picture = composer()->tesselItem()->attachmentPath.value_or(QString());
    EXPECT_TRUE(QFile::exists(picture));

    services.clearFaults();
    // With the fault gone, the same composer posts the text and picture that it kept. Nothing is
    // typed or chosen again.
    tap(u"Post"_s);
    ASSERT_TRUE(waitUntil([&] { return !outcomes.isEmpty(); }));
    EXPECT_TRUE(outcomes[0].didShare);
    const Value::Array photos = services.send(u"GET"_s, u"/control/events/northlight/photos"_s).json.toArray();
    EXPECT_EQ(photos.last()["caption"].toText(), "Stage lights");
}

// The feed's composer leaves at Share; the feed then hears how the post went, and a photo that cannot go says so.
TEST_F(Composer, APhotoPostFromTheFeedLeavesAtShareAndSaysWhenItCannotGo) {
    FakeClock clock;
    const QString reservations = u"/client/v3/user/events/northlight/photos"_s;
    services.fail({.path = reservations, .method = "POST", .times = LocalServices::kAlways}, 503);
    // The recorder is made before the first post, so the count in refusalsHeard starts from
    // nothing.
    const LogRecorder log;
    const auto refusalsHeard = [&] { return log.text().count(u"Unsuccessful at reserving a placeholder photo"_s); };
    // The first callback counts posts that have left the composer, the second those that have
    // arrived. Keeping them apart shows that leaving at Share does not yet mean success.
    int started = 0, finished = 0;
    // Opens the feed's composer, writes the caption and posts. A failed assertion inside a lambda
    // leaves just the lambda, so the callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test
    // as well.
    const auto post = [&](const QString &caption) {
        KVQFeedComposerPort::composePost(poster(), *presenter, {[&] { ++started; }, [&] { ++finished; }, {}});
        ASSERT_TRUE(sees(u"sharing_photo"_s));
        type(u"sharing_text"_s, caption);
        tap(u"Post"_s);
    };
    ASSERT_NO_FATAL_FAILURE(post(u"Stage lights"_s));
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(doesNotSee(u"sharing_text"_s));
    // The number of refusals before the prompt is not fixed here, since the upload begun at
    // opening and the one begun by Post may both be refused. The loop therefore ends as soon as
    // the prompt shows, and after four rounds at the latest.
    for (int attempt = 1; !isPromptShown() && attempt <= 4; ++attempt) {
        // Takes a refusal count beyond the attempt's number too, and ends the wait if the prompt
        // comes first, so that a round cannot hang on a refusal that will not follow.
        ASSERT_TRUE(waitUntil([&] { return refusalsHeard() >= attempt || isPromptShown(); }));
        drainMainQueue();
        clock.advance(5s);
    }
    EXPECT_EQ(promptTexts(), (QStringList{"Error", "Photo Upload Failed", "OK"}));
    answer(u"OK"_s);
    // The finishing callback stays silent when the photo could not go; the prompt is what tells of
    // the failure.
    EXPECT_EQ(finished, 0);

    services.clearFaults();
    ASSERT_NO_FATAL_FAILURE(post(u"Stage lights, second try"_s));
    EXPECT_EQ(started, 2);
    EXPECT_TRUE(doesNotSee(u"sharing_text"_s));
    // The composer has already left, so the callback is the sign that the upload is through. The
    // services' list is read after it, when the photo must be there.
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    const Value::Array photos = services.send(u"GET"_s, u"/control/events/northlight/photos"_s).json.toArray();
    EXPECT_EQ(photos.last()["caption"].toText(), "Stage lights, second try");
    EXPECT_EQ(photos.last()["state"].toText(), "finalized");
}

// The feed screen may go while its camera is still up: the photo taken then has no screen to be posted from, and no
// composer comes.
TEST_F(Composer, APhotoTakenForAFeedScreenThatWentMeanwhileOpensNoComposer) {
    // Borrowed from the unique pointer that the factory hands over, so it is valid only as long as
    // the camera view keeps its source. It stays null until the camera has asked for one.
    FedFrameSource *fed = nullptr;
    KVQCameraPreviewView::setFrameSourceFactory([&]() -> std::unique_ptr<FrameSource> {
        auto source = FedFrameSource::create();
        fed = source.get();
        return source;
    });
    auto feed = std::make_shared<ViewController>();
    // Watches the feed without keeping it alive. Once this has expired, nothing holds the feed
    // screen any more, which is the state under test.
    const std::weak_ptr<ViewController> gone = feed;
    presenter->embedChild(feed, presenter->view());
    settle();
    KVQFeedComposerPort().compose(FeedComposer::PostType::Photo, *feed, {});
    ASSERT_TRUE(sees(u"camera_shutter"_s));
    ASSERT_TRUE(fed);
    // The camera gets a frame before the shutter is used, so there is a picture to take. Without
    // it, the absence of a composer would prove nothing.
    fed->push(poster({1280, 720}));
    settle();
    auto *shutter = find<Button>(u"camera_shutter"_s);
    ASSERT_TRUE(shutter);
    // The camera outlives the feed screen, as a camera still taking its photo would.
    const ViewControllerPtr camera = feed->presentedController();
    ASSERT_TRUE(camera);
    // The parent's hold and the test's own have both to go before the feed can be destroyed.
    feed->removeFromParent();
    feed.reset();
    ASSERT_TRUE(waitUntil([&] { return gone.expired(); }));
    // Fires the button's signal directly on the pointer found earlier, with no second search of
    // the screen.
    shutter->tapped.notify();
    settle();
    // A composer might be opened from queued work, so the queue is emptied before its absence is
    // checked.
    drainMainQueue();
    EXPECT_FALSE(presenter->presentedController());
    EXPECT_TRUE(doesNotSee(u"sharing_text"_s));
    // The factory is set on the class and refers to a local variable of this test, so it is
    // cleared before that variable goes out of scope.
    KVQCameraPreviewView::setFrameSourceFactory({});
}

TEST_F(Composer, APostedPhotoOutlivesARunThatEndsBeforeItsUploadAndGoesAtTheNextOpening) {
    // This test never advances the clock. The retry after the second refusal thus does not fall
    // due, and the photo stays unsent until it is resumed.
    FakeClock clock;
    const QString reservations = u"/client/v3/user/events/northlight/photos"_s;
    services.fail({.path = reservations, .method = "POST", .times = LocalServices::kAlways}, 503);
    const LogRecorder log;
    compose(ShareType::Photo, poster());
    ASSERT_TRUE(waitUntil([&] { return log.text().count(u"Unsuccessful at reserving"_s) == 1; }));
    type(u"sharing_text"_s, u"Stage lights"_s);
    tap(u"Post"_s);
    ASSERT_TRUE(waitUntil([&] { return log.text().count(u"Unsuccessful at reserving"_s) == 2; }));
    // The run ends here, before any retry.
    const QString picture = composer()->tesselItem()->attachmentPath.value_or(QString());
    // All that a later run needs is in the stored record: the caption, the chosen networks and the
    // path of the picture.
    const TesselItem::Ptr kept = stored(u"photo"_s);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->message, "Stage lights");
    EXPECT_EQ(kept->selectedSocialNetworks, QStringList{kTesselItemSocialNetworkKeyTessel});
    EXPECT_EQ(kept->attachmentPath, picture);
    // The general up-sync must pass over a photo whose upload is pending; a row sent here would be
    // a post without its picture.
    runOperations(KVQUpSyncOperation::operations());
    EXPECT_TRUE(services.userRows(u"photos"_s).isEmpty());

    // Pictures that nothing holds: one of a composer that was never posted, and one left loose by an earlier run.
    const QString folder = QFileInfo(picture).path();
    const QString abandoned = folder + u"/20261229101010-abandoned0.jpg"_s;
    const QString loose = Home::temporaryFolder() + u"/20261229101010-loosephoto.jpg"_s;
    const QString other = Home::temporaryFolder() + u"/download.part"_s;
    for (const QString &path : {abandoned, loose, other})
        ASSERT_TRUE(poster({40, 30}).save(path, "JPEG"));

    services.clearFaults();
    // A new object with no memory of the earlier composer stands for the next opening, so what it
    // resumes can come only from the database and the files.
    KVQPendingPhotoShares next;
    QList<TesselItem::Ptr> posted;
    // Connected before resume(), so that a photo finalized early is not missed.
    next.didFinalize.connect(Owner::forever(), [&](const TesselItem::Ptr &photo) { posted.append(photo); });
    next.resume();
    // Checked straight after resume(), without waiting: the loose files are cleared within that
    // call.
    EXPECT_FALSE(QFile::exists(abandoned));
    EXPECT_FALSE(QFile::exists(loose));
    EXPECT_TRUE(QFile::exists(other));
    ASSERT_TRUE(waitUntil([&] { return !posted.isEmpty(); }));
    const Value::Array photos = services.send(u"GET"_s, u"/control/events/northlight/photos"_s).json.toArray();
    EXPECT_EQ(photos.last()["caption"].toText(), "Stage lights");
    EXPECT_EQ(photos.last()["state"].toText(), "finalized");
    EXPECT_EQ(photos.last()["socials"].toTextList(), QStringList{"tessel"});
    EXPECT_EQ(stored(u"photo"_s)->attachmentStatusPrimitive(), AttachmentStatus::Finalized);
    // The kept picture survives the clearing because a record still names it. It goes once its
    // upload is finalized.
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(picture); }));
}

TEST_F(Composer, CancellingAPostedPhotoDropsItWithItsPicture) {
    // The refusal keeps the photo from being finalized, so that there is still a pending post to
    // cancel.
    services.fail(
        {.path = u"/client/v3/user/events/northlight/photos"_s, .method = "POST", .times = LocalServices::kAlways},
        503);
    compose(ShareType::Photo, poster());
    tap(u"Post"_s);
    // Cancelling before the record is saved would show nothing, so the test first waits until the
    // post is in the database.
    ASSERT_TRUE(waitUntil([&] { return stored(u"photo"_s) != nullptr; }));
    const QString picture = composer()->tesselItem()->attachmentPath.value_or(QString());
    composer()->sharingViewDidCancel();
    EXPECT_FALSE(stored(u"photo"_s));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(picture); }));
}

TEST_F(Composer, WithoutAKeyboardOnScreenTheMessageTakesTheRoom) {
    compose(ShareType::Entity);
    ASSERT_TRUE(sees(u"sharing_text"_s));
    const KVQSharingView *view = composer()->sharingView();
    // State 1 means that no keyboard is on screen, and 0 that one is, as the calls at the end of
    // this test show.
    EXPECT_EQ(view->keyboardState(), 1);
    // It reaches down to the network buttons, which stay in sight.
    const QWidget *feed = find(u"sharing_network_tessel"_s);
    ASSERT_TRUE(feed);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the edge; the
    // other 8 are the gap to the buttons. The button's position is mapped to the view first, so
    // that both sides are measured from the same origin.
    EXPECT_EQ(view->contentView()->geometry().bottom() + 1 + 8, feed->mapTo(view, QPoint()).y());
    EXPECT_LE(feed->mapTo(view, QPoint(0, feed->height())).y(), view->height());
    saveScreenshot(u"composer-without-keyboard"_s);

    // A keyboard counts as on screen where it covers some of the window, or where its place is not known.
    const QRectF window(0, 0, 390, 844);
    EXPECT_EQ(KVQSharingView::keyboardStateFor(true, {0, 508, 390, 336}, window), 0);
    EXPECT_EQ(KVQSharingView::keyboardStateFor(true, {}, window), 0);
    EXPECT_EQ(KVQSharingView::keyboardStateFor(true, {0, 844, 390, 336}, window), 1);
    EXPECT_EQ(KVQSharingView::keyboardStateFor(false, {0, 508, 390, 336}, window), 1);
}

TEST_F(Composer, ItsBarTakesTheThemesNewColours) {
    compose(ShareType::Photo, poster());
    ASSERT_TRUE(sees(u"sharing_text"_s));
    // The theme is applied after the composer has opened, so this checks that a bar already on
    // screen is recoloured, not just a new one.
    applyTheme({{"nav_bar_background", "200,30,60"}, {"nav_bar_text", "250,240,10"}});
    const NavigationBar *bar = composer()->sharingView()->navigationBar();
    EXPECT_EQ(bar->barColor(), QColor(200, 30, 60));
    EXPECT_EQ(bar->titleColor(), QColor(250, 240, 10));
}

/// Keeps the listener of the last offer to join the attendee list.
struct JoinOffers final : AttendeeListAccess {
    void presentRestrictedDialog(const std::shared_ptr<Event> &, AttendeeListJoinListener &heard) override {
        listener = &heard;
    }
    // Not owned: it points at the object that made the offer, and is valid as long as that lives.
    // Null means that no offer has come since the test last cleared it.
    AttendeeListJoinListener *listener = nullptr;
};

TEST_F(Composer, AnOfferToJoinTheAttendeeListChoosesTheFeedOnlyOnceJoined) {
    // Both the port and the account are in place before the composer opens, so that it meets them
    // from the start.
    JoinOffers &offers = installPort<AttendeeListAccess, JoinOffers>();
    signIn(sample::kNewcomer);
    compose(ShareType::Text);
    type(u"sharing_text"_s, u"Hello"_s);
    // Looks the button up anew on each call, so the test holds no pointer to a button that may
    // have been replaced.
    const auto feed = [&] { return find<KVQSocialButton>(u"sharing_network_tessel"_s); };
    ASSERT_TRUE(feed());
    EXPECT_FALSE(feed()->isSelected());

    // Not yet an attendee, she is offered the list, and declines.
    tap(u"sharing_network_tessel"_s);
    ASSERT_TRUE(offers.listener);
    offers.listener->attendeeListJoinDidCancel();
    EXPECT_FALSE(feed()->isSelected());
    // The text is there, but no network is chosen, and that alone keeps the post from being
    // confirmed.
    EXPECT_FALSE(composer()->sharingView()->confirmItem()->isEnabled());
    EXPECT_FALSE(composer()->socialNetworkSelection().value(kTesselItemSocialNetworkKeyTessel));

    // The next time she joins, and the feed is chosen.
    offers.listener = nullptr;
    tap(u"sharing_network_tessel"_s);
    ASSERT_TRUE(offers.listener);
    // Joining changes the account at the services first. The client then fetches it anew, and only
    // after that is the listener told, so that the user's events already include this one when the
    // composer reacts.
    services.changeAccount(sample::kNewcomer, {{"events", Value::Array{sample::kEvent}}});
    bool refreshed = false;
    user()->httpClient()->fetchAndPersistUserInfo([&](bool) { refreshed = true; });
    ASSERT_TRUE(waitUntil([&] { return refreshed; }));
    offers.listener->attendeeListDidJoin();
    EXPECT_TRUE(feed()->isSelected());
    EXPECT_TRUE(composer()->sharingView()->confirmItem()->isEnabled());
}

TEST_F(Composer, ASharedSessionIsPostedWithItsLinkAndClosesOnceItsUpSyncNamesIt) {
    compose(ShareType::Entity);
    ASSERT_TRUE(sees(u"Post"_s));
    EXPECT_TRUE(sees(u"sharing_network_tessel"_s));
    type(u"sharing_text"_s, u"Come along"_s);
    saveScreenshot(u"composer-share"_s);

    // An up-sync of something else changes nothing, and the text stays.
    notifications().post(kKVQDownSyncFinished, {{kUpSyncSucceededObjectsKey, Value::Array{}}});
    settle();
    ASSERT_TRUE(composer());
    EXPECT_EQ(find<TextView>(u"sharing_text"_s)->text(), "Come along");

    tap(u"Post"_s);
    // The up-sync sends what is in the database, so it is run once Post has saved the item there.
    ASSERT_TRUE(waitUntil([&] { return stored(u"entity"_s) != nullptr; }));
    runOperations(KVQUpSyncOperation::operations());
    ASSERT_TRUE(waitUntil([&] { return !outcomes.isEmpty(); }));
    EXPECT_TRUE(outcomes[0].didShare);
    const Value::Array shares = services.userRows(u"shares"_s);
    // An assertion, because the lines below read the first row.
    ASSERT_EQ(shares.size(), 1);
    EXPECT_EQ(shares[0]["body"].toText(), "Come along");
    EXPECT_TRUE(shares[0]["link"].toText().endsWith(u"/"_s + sample::kKeynote))
        << shares[0]["link"].toText().toStdString();
}

TEST_F(Composer, ABlankShareTakesTheEventsTemplate) {
    KVQSettingsHelper::setValue(u"Front row at %EVENT%, come along"_s, u"activity_share_template"_s, false);
    compose(ShareType::Entity);
    // A single space makes the text blank without being empty, so this also checks that spaces
    // alone do not count as a message.
    type(u"sharing_text"_s, u" "_s);
    tap(u"Post"_s);
    ASSERT_TRUE(waitUntil([&] { return stored(u"entity"_s) != nullptr; }));
    // The placeholder %EVENT% in the template has given way to the event's name in the stored
    // message.
    EXPECT_EQ(stored(u"entity"_s)->message, u"Front row at %1, come along"_s.arg(*event->name));
}

TEST_F(Composer, AnEmptyShareStartsWithTheEventsHashtagsAndTheCaretBeforeThem) {
    KVQSettingsHelper::setValue(u"#northlight #nl26"_s, u"hashtags"_s, false);
    compose(ShareType::Entity);
    const auto *text = find<TextView>(u"sharing_text"_s);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "#northlight #nl26");
    // Position 0 lies before the first hashtag, so what is typed next comes in front of the tags.
    EXPECT_EQ(text->textCursor().position(), 0);
}

TEST_F(Composer, ANoteHeldBackByAFailedUploadSaysSoAndCloses) {
    FakeClock clock;
    // A note uploaded before and edited since: its update goes first, and fails.
    auto edited = TesselItem::newObjectWithDictionary({{"shareType", kTesselItemShareTypeNote},
                                                       {"entityTableName", "activities"},
                                                       {"entityRecordOid", "talk-1"},
                                                       {"message", "Draft"},
                                                       {"updatedBy", kUpdatedByClient}});
    edited->saveInDatabaseQueue(currentEventDatabaseQueue());
    // This first run uploads the draft. The change made below therefore goes out as an update,
    // which the planted fault can refuse.
    runOperations(KVQUpSyncOperation::operations());
    // Moves the time on so that the edit is made later than the upload.
    clock.advance(1s);
    // Fetched again so that the edit is made on the record as the upload left it, not on the older
    // object.
    edited = TesselItem::fetchTesselItemWithShareType(kTesselItemShareTypeNote, u"activities"_s, u"talk-1"_s);
    edited->message = u"Final"_s;
    edited->updatedBy = kUpdatedByClient;
    edited->saveInDatabaseQueue(currentEventDatabaseQueue());
    // Names a method and no path, so the fault meets each PUT while a new note's own request is
    // not aimed at.
    services.fail({.method = "PUT", .times = LocalServices::kAlways}, 503);

    compose(ShareType::Note);
    type(u"sharing_text"_s, u"Bring the slides"_s);
    tap(u"Save"_s);
    ASSERT_TRUE(waitUntil([&] { return stored(u"note"_s) != nullptr; }));
    runOperations(KVQUpSyncOperation::operations());
    ASSERT_TRUE(waitUntil([&] { return sees(u"Connection Error. We will attempt to sync your note again later."_s); }));
    // The message is shown while the composer is still open; the outcome follows once the clock
    // has moved four seconds on.
    EXPECT_TRUE(outcomes.isEmpty());
    clock.advance(4s);
    ASSERT_TRUE(waitUntil([&] { return !outcomes.isEmpty(); }));
    // didShare is false because the note did not reach the services, yet its text is kept in the
    // database for a later sync.
    EXPECT_FALSE(outcomes[0].didShare);
    EXPECT_EQ(stored(u"note"_s)->message, "Bring the slides");
}

TEST_F(Composer, TheCountDownOfACaptionTurnsRedPastItsLimit) {
    compose(ShareType::Photo, poster({300, 200}));
    ASSERT_TRUE(sees(u"sharing_photo"_s));
    // One character over the limit of 420 gives 420 - 421 = -1. The text is set on the view
    // directly, which spares typing it.
    composer()->sharingView()->textView()->setText(QString(421, u'x'));
    EXPECT_EQ(find<Label>(u"sharing_count_down"_s)->text(), "-1");
    EXPECT_EQ(find<Label>(u"sharing_count_down"_s)->textColor(), QColor(0xd0, 0x00, 0x00));
    // It stands on the foot of the white area.
    const Label *countDown = find<Label>(u"sharing_count_down"_s);
    // The label's geometry is in its parent's coordinates, so its last row can be compared with
    // that of the parent's own rectangle.
    EXPECT_EQ(countDown->geometry().bottom(), countDown->parentWidget()->rect().bottom());
    saveScreenshot(u"composer-count-down"_s);
    tap(u"Cancel"_s);
    ASSERT_TRUE(waitUntil([&] { return !outcomes.isEmpty(); }));
    EXPECT_FALSE(outcomes[0].didShare);
}

class SharingViewLayout : public ScreenTest {
protected:
    // Builds the view from a bare item that carries just the share type, with null as its second
    // argument, and shows it at once. A test that needs tablet measures has to call useTablet()
    // before this.
    KVQSharingView *open(ShareType type) {
        const auto item = std::make_shared<TesselItem>();
        item->setShareTypePrimitive(type);
        auto *view = new KVQSharingView(item, nullptr);
        showView(view);
        settle();
        return view;
    }
};

// The white area's height is reckoned from the view's whole height, and starts under the bar.
TEST_F(SharingViewLayout, OnATabletWithoutAKeyboardTheMessageEndsTwoHundredPointsAboveTheFoot) {
    useTablet();
    KVQSharingView *view = open(ShareType::Photo);
    ASSERT_EQ(view->keyboardState(), 1);
    EXPECT_EQ(view->contentView()->y(), view->navigationBar()->height());
    // Since the area starts under the bar, its foot lies 200 less the bar's height above the foot
    // of the view: with a bar of 44, that is 156.
    EXPECT_EQ(view->contentView()->height(), view->height() - 200);

    // A tall photo is as high as the room above the count-down less the white area's top, which stands under it
    // at the photo's left and as wide.
    view->setupPhotoImageViewWithSize({400, 4000});
    view->countDownLabel()->setText(u"420"_s);
    view->countDownLabel()->show();
    // The label was given its text and shown after the first layout, so the view has to settle
    // again before its geometry is read.
    settle();
    const QRect photo = view->photoImageView()->geometry();
    const QRect countDown = view->countDownLabel()->geometry();
    // With a bar of 44 and a label starting at 700, the photo would be 700 - 44 - 16 = 640 high.
    EXPECT_EQ(photo.height(), countDown.top() - view->contentView()->y() - 16);
    EXPECT_EQ(countDown.left(), photo.left());
    EXPECT_EQ(countDown.width(), photo.width());
    EXPECT_EQ(countDown.bottom(), view->contentView()->rect().bottom());
    saveScreenshot(u"composer-tablet"_s);
}

TEST(SharingView, FitsAPictureIntoItsBox) {
    // The smaller of the two ratios decides: 176 / 3000 is below 120 / 2000, so the width fills
    // the box and the height is 2000 * 176 / 3000 = 117.3, cut to 117.
    EXPECT_EQ(KVQSharingView::scaleSize({3000, 2000}, {176, 120}), QSize(176, 117));
    // A picture smaller than its box is enlarged: the ratios are 2 and 4, and the smaller gives
    // 200 by 100.
    EXPECT_EQ(KVQSharingView::scaleSize({100, 50}, {200, 200}), QSize(200, 100));
}

} // namespace
} // namespace qh::test

namespace qh::test {
namespace {

// One person has one note, whether it was written on their attendee page or on their contact page.
TEST_F(Composer, APersonsNoteOpensFromTheirContactAndAttendeePagesAlike) {
    // The attendee's contact_id names the contact, and that link is what makes the two records one
    // person.
    insert("contacts", {{"oid", "contact-ines"}, {"status", "accepted"}, {"first_name", "Ines"}});
    insert("attendees", {{"oid", "attendee-ines"}, {"ident", "ines"}, {"contact_id", "contact-ines"}});
    const EntityPtr attendee =
        KVQEntityMetadata::entityWithTableName(u"attendees"_s, u"attendee-ines"_s, currentAttendeeDatabaseQueue());
    const EntityPtr contact =
        KVQEntityMetadata::entityWithTableName(u"contacts"_s, u"contact-ines"_s, currentAttendeeDatabaseQueue());
    ASSERT_TRUE(attendee && contact);

    // The controller is a temporary and gone after this line, while the note is held on its own.
    // Its identity is compared below with the notes that later controllers find.
    const auto note = KVQSharingController(attendee, {}, ShareType::Note).tesselItem();
    note->message = u"Met at the booth"_s;
    ASSERT_TRUE(note->saveInDatabaseQueue(database));
    // The contact's page finds the note that was saved from the attendee's page, and the line
    // after it checks that the attendee still finds the same one.
    EXPECT_EQ(KVQSharingController(contact, {}, ShareType::Note).tesselItem()->oid, note->oid);
    EXPECT_EQ(KVQSharingController(attendee, {}, ShareType::Note).tesselItem()->oid, note->oid);
    const auto action = LFDetailAction::detailActionWithType(DetailActionType::Note, contact, event, nullptr);
    // The action is asked to look again before it is checked; its highlight tells that the contact
    // already has a note.
    action->refresh();
    EXPECT_TRUE(action->isHighlighted());
}

} // namespace
} // namespace qh::test
