/*
 * Posts a photo through the running app and checks where it turns up: from a session's page,
 * offline with a restart in between, and from the feed. A fed frame source stands in for the
 * camera, and results are read both on screen and from the services' own list of photos. The first
 * two tests run in steps: without a known step name, the body acts as parent and starts the named
 * steps in order, handing each a home directory. What one step leaves for the next travels through
 * the services or that home, not through members of the fixture.
 */
#include "support/app/AppTest.h"

#include "features/photos/camera/KVQCameraPreviewView.h"
#include "features/photos/gallery/KVQGalleryDetailScrollView.h"
#include "model/user_data/TesselItem.h"
#include "platform/http/Reachability.h"

#include <QFile>

#include <QPainter>
#include <QTemporaryDir>

namespace qh::test {

/// An attendee photographs a session and posts the photo; on another device it is in the feed and the gallery.
class SharingPhotos : public DeviceJourney {
protected:
    // The returned source goes to whoever called the factory; the fixture keeps a bare pointer to
    // the latest one. Until a preview asks for a source, that pointer is null.
    SharingPhotos() {
        KVQCameraPreviewView::setFrameSourceFactory([this]() -> std::unique_ptr<FrameSource> {
            auto source = FedFrameSource::create();
            camera = source.get();
            return source;
        });
    }
    // The factory captures this, and it is stored statically, so it would outlast the fixture and
    // write into a destroyed object.
    ~SharingPhotos() override { KVQCameraPreviewView::setFrameSourceFactory({}); }

    static QImage stage() {
        QImage picture(1280, 960, QImage::Format_RGB32);
        picture.fill(QColor(0x14, 0x1e, 0x3c));
        QPainter painter(&picture);
        painter.setBrush(QColor(0xff, 0xc8, 0x57));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(640, 360), 220, 220);
        return picture;
    }
    // Asks the services instead of the app, so it tells what has arrived there. Empty means not
    // yet, which the waits use as their condition.
    QString posted() const {
        for (const Value &photo : services.send(u"GET"_s, u"/control/events/northlight/photos"_s).json.toArray()) {
            if (photo["caption"].toText() == kCaption)
                return photo["oid"].toText();
        }
        return {};
    }

    /// From the keynote's page, takes a photo of the stage and writes the caption under it.
    void photographTheStage() {
        // An ASSERT leaves just this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE; otherwise they would go on without a composer.
        ASSERT_TRUE(open(u"kv://detail/?tableName=activities&oid="_s + sample::kKeynote));
        tap(u"detailPage_actionBar_photo"_s);
        ASSERT_TRUE(waitUntil([&] { return camera && camera->isActive(); }));
        camera->push(stage());
        settle();
        tap(u"camera_shutter"_s);
        ASSERT_TRUE(sees(u"sharing_photo"_s));
        type(u"sharing_text"_s, kCaption);
    }

    // Steps find the photo by this exact text, as an oid from one step is not known in the other.
    static inline const QString kCaption = u"The keynote stage, just before the lights went down"_s;
    FedFrameSource *camera = nullptr;
};

TEST_P(SharingPhotos, APhotoPostedFromASessionIsInTheFeedAndTheGalleryOfAnotherHome) {
    if (step() == u"first") {
        startInSampleEvent();
        signIn();
        ASSERT_NO_FATAL_FAILURE(photographTheStage());
        picture(u"photo-composer"_s);
        tap(u"Post"_s);
        ASSERT_TRUE(waitUntil([&] { return !posted().isEmpty(); }));
        EXPECT_TRUE(doesNotSee(u"sharing_text"_s));
    } else if (step() == u"second") {
        startInSampleEvent();
        signIn();
        ASSERT_TRUE(open(u"kv://eventTessel?fragment=allActivity"_s));
        tap(u"All Activity"_s);
        ASSERT_TRUE(sees(kCaption));
        picture(u"photo-in-feed"_s);

        const QString oid = posted();
        ASSERT_TRUE(open(u"kv://gallery?tableName=activities&oid="_s + sample::kKeynote +
                         u"&galleryMode=detail&photoOid="_s + oid));
        KVQGalleryDetailScrollView *pager = nullptr;
        // Pager, page and item may all be missing at first, so each round looks them up afresh.
        // Comparing the oid keeps a neighbouring photo from passing.
        ASSERT_TRUE(waitUntil([&] {
            pager = find<KVQGalleryDetailScrollView>(u"gallery_zoom_content_area"_s);
            KVQGalleryPhotoView *page = pager ? pager->pageAtIndex(pager->centerPageIndex()) : nullptr;
            return page && page->galleryItem() && page->galleryItem()->oid == oid && page->hasFullSizePhoto();
        }));
        EXPECT_EQ(pager->pageAtIndex(pager->centerPageIndex())->caption(), kCaption);
        picture(u"photo-in-gallery"_s);
    } else {
        // With a home of its own, the second step cannot find the photo in local storage left by
        // the first.
        const QTemporaryDir first;
        const QTemporaryDir second;
        ASSERT_TRUE(runStep(u"first"_s, first.path()));
        ASSERT_TRUE(runStep(u"second"_s, second.path()));
    }
}

// The app ends while a posted photo still waits for the network; at the next start it goes, caption and all.
TEST_P(SharingPhotos, APhotoPostedOfflineGoesAtTheNextStart) {
    if (step() == u"post") {
        startInSampleEvent();
        signIn();
        // Offline before the page opens: a gallery that loaded online and heard back only once the device was
        // offline would say, once, that photos could not be loaded, over the composer.
        Reachability::setAirplaneMode(true);
        ASSERT_NO_FATAL_FAILURE(photographTheStage());
        tap(u"Post"_s);
        // The item has to be stored before the app quits, or the next start would have nothing to
        // send.
        ASSERT_TRUE(waitUntil([&] {
            return TesselItem::fetchTesselItemWithShareType(u"photo"_s, u"activities"_s, sample::kKeynote) != nullptr;
        }));
        quit();
    } else if (step() == u"restarted") {
        launch();
        waitForGuide();
        ASSERT_TRUE(waitUntil([&] { return !posted().isEmpty(); }));
        const TesselItem::Ptr photo =
            TesselItem::fetchTesselItemWithShareType(u"photo"_s, u"activities"_s, sample::kKeynote);
        // Arrival at the services does not yet mean that the local side is done: the status and
        // the removal of the file are awaited separately.
        ASSERT_TRUE(waitUntil([&] {
            return TesselItem::fetchTesselItemWithShareType(u"photo"_s, u"activities"_s, sample::kKeynote)
                       ->attachmentStatusPrimitive() == AttachmentStatus::Finalized;
        }));
        EXPECT_TRUE(waitUntil([&] { return !QFile::exists(photo->attachmentPath.value_or(QString())); }));
    } else {
        // Both steps share this home, which carries the waiting photo over the restart.
        const QTemporaryDir home;
        ASSERT_TRUE(runStep(u"post"_s, home.path()));
        EXPECT_TRUE(posted().isEmpty());
        ASSERT_TRUE(runStep(u"restarted"_s, home.path()));
    }
}

// From the feed: the photo shows there once posted, without a pull; offline, the feed says that it did not go.
TEST_P(SharingPhotos, APhotoPostedFromTheFeedShowsThereAndOneThatCannotGoSaysSo) {
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(open(u"kv://eventTessel?fragment=allactivity"_s));
    const auto post = [&](const QString &caption) {
        tap(u"Add"_s);
        tap(u"Photo"_s);
        ASSERT_TRUE(waitUntil([&] { return camera && camera->isActive(); }));
        camera->push(stage());
        settle();
        tap(u"camera_shutter"_s);
        ASSERT_TRUE(sees(u"sharing_photo"_s));
        type(u"sharing_text"_s, caption);
        tap(u"Post"_s);
    };
    ASSERT_NO_FATAL_FAILURE(post(kCaption));
    EXPECT_TRUE(sees(u"Your post has been shared."_s));
    EXPECT_TRUE(sees(kCaption));
    picture(u"photo-posted-from-feed"_s);

    services.stop();
    // A caption of its own, so that the photo already in the feed is not mistaken for this one.
    const QString offline = u"Taken where the network does not reach"_s;
    ASSERT_NO_FATAL_FAILURE(post(offline));
    EXPECT_EQ(promptTexts(), (QStringList{"Error", "Photo Upload Failed", "OK"}));
    picture(u"photo-offline-from-feed"_s);
    answer(u"OK"_s);
    EXPECT_TRUE(doesNotSee(u"Your post has been shared."_s));
}

INSTANTIATE_TEST_SUITE_P(On, SharingPhotos, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
