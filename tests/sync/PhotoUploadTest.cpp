/*
 * Takes photos from a picture on disk through reservation, upload and finalisation against local
 * services, and makes single steps fail to see what is retried, reported and kept. A test builds
 * an item with photoItem, queues its upload and in many cases asks for the finalisation straight
 * away; the uploader's signals fill the lists finalized and failed, on which the tests wait. The
 * requests the services recorded and the photos they hold then show what was really sent. A last
 * test, without the fixture, checks how the gallery names its cached files.
 */
#include "support/platform/FakeClock.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/photos/KVQGalleryHelper.h"
#include "sync/photos/KVQTesselItemAttachmentHTTPClient.h"

#include "database/KVQOidGenerator.h"
#include "foundation/Json.h"
#include "platform/Home.h"
#include "sync/http/LFWebServices.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

namespace qh::test {
namespace {

class PhotoUpload : public testing::Test, public SampleEvent {
protected:
    using ItemPtr = KVQTesselItemAttachmentHTTPClient::ItemPtr;

    PhotoUpload() {
        uploader->didFinalizeUpload.connect(Owner::forever(), [this](const ItemPtr &item) { finalized.append(item); });
        uploader->didFailUpload.connect(Owner::forever(), [this](const ItemPtr &item) { failed.append(item); });
    }

    /// A photo of the keynote, with a picture of that size on disk.
    ItemPtr photoItem(QSize size = {1000, 500}, const QString &caption = u"The opening keynote"_s) const {
        auto item = std::make_shared<TesselItem>();
        item->oid = KVQOidGenerator::generateOidString();
        item->setShareTypePrimitive(ShareType::Photo);
        // The entity type of the reservation follows from this table name: "activities" is sent as
        // "Activity", while for "pages" the type reads as empty.
        item->entityTableName = u"activities"_s;
        item->entityRecordOid = sample::kKeynote;
        item->message = caption;
        item->selectedSocialNetworks = {kTesselItemSocialNetworkKeyTessel};
        // The item's fresh oid names the file, so several items in one test do not overwrite each
        // other's pictures.
        item->attachmentPath = Home::temporaryFolder() + u'/' + *item->oid + u".jpg"_s;
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(0x3a, 0x6e, 0xa5));
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_TRUE(picture.save(*item->attachmentPath, "JPEG"));
        item->setAttachmentStatusPrimitive(AttachmentStatus::UploadNotStarted);
        return item;
    }

    Value::Array hubPhotos() const {
        return services.send(u"GET"_s, u"/control/events/northlight/photos"_s).json.toArray();
    }
    Value hubPhoto(const QString &oid) const {
        for (const Value &photo : hubPhotos()) {
            if (photo["oid"].toText() == oid)
                return photo;
        }
        return {};
    }

    /// The uploads that reached the store, which takes them at the target's last path component.
    QList<LocalServices::Request> storedUploads() const {
        QList<LocalServices::Request> stored = services.requests("/photo-uploads");
        // requests() also finds paths that merely contain the given text, so what is not exactly
        // the store's path is taken out here.
        stored.removeIf([](const LocalServices::Request &request) { return request.path != u"/photo-uploads"; });
        return stored;
    }

    /// Makes every reservation name that storage target.
    void reserveAt(const QString &target) const {
        // A complete reservation: the photo's oid, its thumbnail path and a form with a target and
        // a key of text. It is given for every attempt, so retries go to the same target until
        // clearFaults is called.
        const Value reply(Value::Object{
            {"photo", Value::Object{{"oid", "photo-elsewhere"}, {"asset_thumb_path", "/elsewhere/:size.jpg"}}},
            {"_upload_form",
             Value::Object{{"target", target}, {"params", Value::Object{{"key", "uploads/elsewhere.jpg"}}}}}});
        services.answer(
            {.path = "/client/v3/user/events/northlight/photos", .method = "POST", .times = LocalServices::kAlways},
            jsonString(reply)->toUtf8(), 201);
    }

    std::unique_ptr<KVQTesselItemAttachmentHTTPClient> uploader = KVQTesselItemAttachmentHTTPClient::make();
    // Nothing empties these lists during a test. Where several items run one after another, the
    // tests therefore ask whether the list contains their item, not whether it has entries.
    QList<ItemPtr> finalized;
    QList<ItemPtr> failed;
};

TEST_F(PhotoUpload, AReservedAndUploadedPhotoIsFinalisedWithItsCaptionAndNetworks) {
    const ItemPtr item = photoItem();
    uploader->queueUploadForTesselItem(item);
    // Asked for while the upload runs, the finalisation waits for it.
    uploader->finalizeAttachmentForTesselItem(item);
    // Waiting for either outcome lets a failed upload end the wait at once, and the next assertion
    // then tells which one it was.
    ASSERT_TRUE(waitUntil([&] { return !finalized.isEmpty() || !failed.isEmpty(); }));
    ASSERT_EQ(finalized, QList{item});
    EXPECT_EQ(item->attachmentStatusPrimitive(), AttachmentStatus::Finalized);

    const QList<LocalServices::Request> reservations = services.requests("/photos");
    ASSERT_FALSE(reservations.isEmpty());
    EXPECT_EQ(reservations[0].method, "POST");
    EXPECT_EQ(reservations[0].query["photo[caption]"].toText(), "The opening keynote");
    EXPECT_EQ(reservations[0].query["photo[entity_type]"].toText(), "Activity");
    EXPECT_EQ(reservations[0].query["photo[entity_oid]"].toText(), sample::kKeynote);
    EXPECT_EQ(reservations[0].query["access_token"].toText(), *user()->accessToken());
    // The reservation and the finalisation carry their fields and nothing of the device or the release.
    const QList<LocalServices::Request> hubRequests = services.requests("/client/v3/user/events/northlight/photos");
    // One reservation and one finalisation; a retry of either would appear here as a third
    // request.
    ASSERT_EQ(hubRequests.size(), 2);
    for (const LocalServices::Request &request : hubRequests) {
        // The names are looked up in lower case. With a spelling other than the recorded one, a
        // header that was sent would seem to be absent and the check would prove nothing.
        EXPECT_FALSE(request.headers[kHTTPHeaderKeyUDID.toLower()].isText()) << request.method.toStdString();
        EXPECT_FALSE(request.headers[kHTTPHeaderKeyLanternFieldRelease.toLower()].isText());
        EXPECT_NE(request.headers[kHTTPHeaderKeyUserAgent.toLower()].toText(), LFWebServices::clientUserAgent());
    }

    const Value photo = hubPhoto(item->attachmentOid.value_or(QString()));
    EXPECT_EQ(photo["state"].toText(), "finalized");
    EXPECT_EQ(photo["socials"].toTextList(), QStringList{"tessel"});
    EXPECT_TRUE(photo["link"].toText().endsWith(u"/activity/"_s + sample::kKeynote))
        << photo["link"].toText().toStdString();

    // The picture went up with its longer side at 3072, and the service shows it.
    const LocalServices::Reply original =
        services.send(u"GET"_s, u"/photos/northlight/%1/original.jpg"_s.arg(*item->attachmentOid));
    // The service hands out its "original" at 1600 by 800, which keeps the two-to-one shape of the
    // 1000 by 500 picture. The size of the uploaded data itself is checked separately, on
    // scaledPhotoToUploadFromImagePath.
    EXPECT_EQ(QImage::fromData(original.body).size(), QSize(1600, 800));
    const QList<LocalServices::Request> stored = storedUploads();
    ASSERT_EQ(stored.size(), 1);
    // The store must have filed the picture under the same key that the hub holds for the photo.
    EXPECT_EQ(stored[0].query["key"].toText(), photo["key"].toText());

    // The gallery finds its thumbnail at once, and the picture is gone from the device.
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(*item->attachmentPath); }));
    const QString thumbnail = KVQGalleryHelper::localThumbnailPathFromServerPath(
        u"/photos/northlight/%1/:size.jpg"_s.arg(*item->attachmentOid));
    // QImageReader gives an invalid size as long as there is no readable file, so the wait simply
    // goes on until the thumbnail is written. It is square although the picture is not.
    EXPECT_TRUE(waitUntil([&] { return QImageReader(thumbnail).size() == QSize(100, 100); }));
}

// The finalisation, asked for during the upload, is sent as the upload ends, and its answer removes the picture at
// once; the gallery's thumbnail is not to wait for a file that may be gone by then.
TEST_F(PhotoUpload, TheThumbnailIsMadeEvenWhenThePictureGoesBeforeTheUploadHasEnded) {
    // The store receives the upload but its answer is held back until release(), which keeps the
    // upload open while the test removes the picture.
    services.stall({.path = "/photo-uploads"});
    const ItemPtr item = photoItem();
    uploader->queueUploadForTesselItem(item);
    uploader->finalizeAttachmentForTesselItem(item);
    // The upload has to arrive before the picture is removed. Removed earlier, it would be a
    // missing picture, and the upload would fail instead of going on without the file.
    ASSERT_TRUE(waitUntil([&] { return !storedUploads().isEmpty(); }));
    ASSERT_TRUE(QFile::remove(*item->attachmentPath));
    services.release();
    ASSERT_TRUE(waitUntil([&] { return !finalized.isEmpty() || !failed.isEmpty(); }));
    ASSERT_EQ(finalized, QList{item});
    const QString thumbnail = KVQGalleryHelper::localThumbnailPathFromServerPath(
        u"/photos/northlight/%1/:size.jpg"_s.arg(*item->attachmentOid));
    EXPECT_TRUE(waitUntil([&] { return QImageReader(thumbnail).size() == QSize(100, 100); }));
}

TEST_F(PhotoUpload, TheUploadedPictureHasItsLongerSideAt3072) {
    // The longer side goes to 3072 in both directions, and the other follows in proportion. 1000
    // by 500 is enlarged 3.072 times to 3072 by 1536, and 4000 by 3000 is reduced to 0.768 of its
    // size, 3072 by 2304. In the upright 600 by 900 the height is the longer side, so the width
    // becomes 600 * 3072 / 900 = 2048.
    for (const auto &[size, scaled] :
         {std::pair{QSize(1000, 500), QSize(3072, 1536)}, std::pair{QSize(4000, 3000), QSize(3072, 2304)},
          std::pair{QSize(600, 900), QSize(2048, 3072)}}) {
        const ItemPtr item = photoItem(size);
        const auto data = KVQTesselItemAttachmentHTTPClient::scaledPhotoToUploadFromImagePath(*item->attachmentPath);
        ASSERT_TRUE(data);
        EXPECT_EQ(QImage::fromData(*data, "JPEG").size(), scaled);
    }
    // A picture that can't be read gives no data at all, which a caller can tell from an upload.
    EXPECT_FALSE(KVQTesselItemAttachmentHTTPClient::scaledPhotoToUploadFromImagePath(u"/nowhere.jpg"_s));
}

TEST_F(PhotoUpload, AnEmptyCaptionIsSentAsOneBlank) {
    const ItemPtr item = photoItem({400, 300}, {});
    item->entityTableName = u"pages"_s;
    item->entityRecordOid = sample::kWelcomePage;
    uploader->queueUploadForTesselItem(item);
    uploader->finalizeAttachmentForTesselItem(item);
    ASSERT_TRUE(waitUntil([&] { return !finalized.isEmpty(); }));
    // The loop covers the reservation and the finalisation, so the blank caption and the entity
    // must be the same in both.
    for (const LocalServices::Request &request : services.requests("/client/v3/user/events/northlight/photos")) {
        EXPECT_EQ(request.query["photo[caption]"].toText(), " ") << request.path.toStdString();
        EXPECT_EQ(request.query["photo[entity_type]"].toText(), "") << request.path.toStdString();
        // The page's oid is sent even though its table yields no entity type.
        EXPECT_EQ(request.query["photo[entity_oid]"].toText(), sample::kWelcomePage);
    }
}

TEST_F(PhotoUpload, ThreeFailedReservationsEndInOneFailureAndKeepThePicture) {
    // The wait between two attempts runs on this clock, so the test steps over it with advance()
    // and does not sit through it.
    FakeClock clock;
    services.fail(
        {.path = "/client/v3/user/events/northlight/photos", .method = "POST", .times = LocalServices::kAlways});
    const ItemPtr item = photoItem();
    // Must exist before the upload is queued, as the loop counts the log entries from the first
    // attempt on.
    const LogRecorder log;
    uploader->queueUploadForTesselItem(item);
    // Round by round the services see one, two and then three reservations. The order within a
    // round matters: the clock may move on only when the retry has been set, or the advance would
    // pass before there is anything to wake. The item reads Failed after each attempt, but
    // didFailUpload has not been sent yet, even in the third round.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(waitUntil([&] { return services.requests("/photos").size() == attempt; }));
        // The failure of this attempt is handled, and its retry set, once it is logged.
        ASSERT_TRUE(waitUntil([&] { return log.text().count("Unsuccessful at reserving") == attempt; }));
        EXPECT_EQ(item->attachmentStatusPrimitive(), AttachmentStatus::Failed);
        EXPECT_TRUE(failed.isEmpty());
        clock.advance(5s);
    }
    // The failure is told once the last attempt's state is stored.
    ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }));
    EXPECT_EQ(failed, QList{item});
    // Runs what is still queued, so that a fourth reservation or a second report would have had
    // its chance to appear.
    drainMainQueue();
    EXPECT_EQ(services.requests("/photos").size(), 3);
    EXPECT_TRUE(QFile::exists(*item->attachmentPath));

    // Once the services work again, a new start from the beginning succeeds with the same picture.
    services.clearFaults();
    // The last attempt left the item at Failed, so its state is set back by hand before it is
    // queued again.
    item->setAttachmentStatusPrimitive(AttachmentStatus::UploadNotStarted);
    uploader->queueUploadForTesselItem(item);
    uploader->finalizeAttachmentForTesselItem(item);
    ASSERT_TRUE(waitUntil([&] { return !finalized.isEmpty(); }));
    EXPECT_EQ(hubPhoto(*item->attachmentOid)["state"].toText(), "finalized");
}

TEST_F(PhotoUpload, ARefusedUploadIsTriedAgainFromTheReservationAndThenFails) {
    services.fail({.path = "/photo-uploads", .times = LocalServices::kAlways}, 403);
    const ItemPtr item = photoItem();
    uploader->queueUploadForTesselItem(item);
    uploader->finalizeAttachmentForTesselItem(item);
    ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }));
    // Each of the three attempts got as far as the store and was refused there with 403.
    EXPECT_EQ(storedUploads().size(), 3);
    // This looks for paths containing "/upload". The refused requests to "/photo-uploads" do not
    // count, because a hyphen and not a slash stands before their "uploads".
    EXPECT_TRUE(services.requests("/upload").isEmpty());
    EXPECT_TRUE(QFile::exists(*item->attachmentPath));
}

TEST_F(PhotoUpload, FailuresThatSendNothingAreReportedToo) {
    // A reservation that is no dictionary.
    services.answer({.path = "/client/v3/user/events/northlight/photos"}, "[]");
    const ItemPtr strange = photoItem();
    uploader->queueUploadForTesselItem(strange);
    ASSERT_TRUE(waitUntil([&] { return failed.contains(strange); }));

    // A picture that has gone.
    const ItemPtr missing = photoItem();
    QFile::remove(*missing->attachmentPath);
    uploader->queueUploadForTesselItem(missing);
    ASSERT_TRUE(waitUntil([&] { return failed.contains(missing); }));
    // Neither the odd reservation nor the missing picture led to a request to the store.
    EXPECT_TRUE(services.requests("/photo-uploads").isEmpty());

    // Nobody signed in.
    user()->logout();
    // This case comes last because the ones before it need the user signed in.
    const ItemPtr anonymous = photoItem();
    uploader->queueUploadForTesselItem(anonymous);
    ASSERT_TRUE(waitUntil([&] { return failed.contains(anonymous); }));
    EXPECT_EQ(anonymous->attachmentStatusPrimitive(), AttachmentStatus::Failed);
}

// The storage files the picture under the form's key, which only the reservation gives: a form without a key that is
// text gets no picture, where the picture would be filed under a name nobody reserved.
TEST_F(PhotoUpload, AFormWithoutAKeyOfTextSendsNoPicture) {
    // The three cases are a number, an empty text and no key at all; the null value stands for the
    // last and is left out of the form below.
    for (const Value &key : {Value(7), Value(u""_s), Value()}) {
        SCOPED_TRACE(key.description().toStdString());
        Value::Object params{{"acl", "private"}};
        if (!key.isNull())
            params.insert(u"key"_s, key);
        const Value reply(
            Value::Object{{"photo", Value::Object{{"oid", "photo-odd"}, {"asset_thumb_path", "/odd/:size.jpg"}}},
                          {"_upload_form", Value::Object{{"target", services.origin() + u"/storage/photo-uploads"_s},
                                                         {"params", params}}}});
        services.answer({.path = "/client/v3/user/events/northlight/photos", .method = "POST"},
                        jsonString(reply)->toUtf8(), 201);
        // Forgets the requests of the previous round, so that the check for stored uploads speaks
        // of this key alone.
        services.clearRequests();
        const ItemPtr item = photoItem();
        uploader->queueUploadForTesselItem(item);
        uploader->finalizeAttachmentForTesselItem(item);
        // A picture that was wrongly accepted would end the wait as well, and the expectation
        // after it would then fail without a timeout.
        ASSERT_TRUE(waitUntil([&] { return failed.contains(item) || finalized.contains(item); }));
        EXPECT_TRUE(failed.contains(item));
        EXPECT_TRUE(storedUploads().isEmpty()) << "the picture went up under a key that nobody reserved";
        EXPECT_TRUE(QFile::exists(*item->attachmentPath));
        services.clearFaults();
    }
}

TEST_F(PhotoUpload, AForeignStorageLearnsNothingOfTheDeviceAndNoRedirectOfItsCarriesTheToken) {
    // The storage sends the upload on to a page of the hub that answers only with the user's token.
    const QString hubPage =
        services.origin() + u"/client/v3/user/events/northlight/photos/for_entity/Activity/"_s + sample::kKeynote;
    // A 303 asks the client to fetch the new location with GET, whatever the method of the first
    // request. The location is on the hub, where a token added by habit would open the page and
    // make the upload look successful.
    LoopbackServer storage({.status = 303, .body = {}, .headers = {{u"Location"_s, hubPage}}});
    reserveAt(storage.url(u"/bucket/photo-uploads"_s));
    const ItemPtr item = photoItem();
    uploader->queueUploadForTesselItem(item);
    // Also ends if the redirect is taken for a finished upload, which the next line would then
    // report.
    ASSERT_TRUE(waitUntil(
        [&] { return !failed.isEmpty() || item->attachmentStatusPrimitive() == AttachmentStatus::UploadFinished; }));
    EXPECT_EQ(failed, QList{item});

    const QList<HttpRequest> uploads = storage.requests();
    // Without the token the hub's page refuses, so each attempt fails and there are three, each
    // with one redirect followed.
    ASSERT_EQ(uploads.size(), 3);
    for (const HttpRequest &upload : uploads) {
        // Only the last component of the target's path is asked for: "/bucket/photo-uploads"
        // arrives as "/photo-uploads".
        EXPECT_EQ(upload.url, "/photo-uploads");
        EXPECT_FALSE(upload.headers.value(kHTTPHeaderKeyUDID));
        EXPECT_NE(upload.headers.value(kHTTPHeaderKeyUserAgent), LFWebServices::clientUserAgent());
    }
    const QList<LocalServices::Request> followed = services.requests("/for_entity/");
    ASSERT_EQ(followed.size(), 3);
    for (const LocalServices::Request &request : followed) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_FALSE(request.query["access_token"].isText());
    }
}

TEST_F(PhotoUpload, AStorageThatMovesTheUploadDoesNotGetItSentTwice) {
    // Unlike 303, these two codes tell a client to repeat the same method and body at the new
    // location. Following them would send the picture a second time.
    for (const int status : {307, 308}) {
        // The new location is the services' own store, so a redirect that was followed would show
        // up in storedUploads().
        LoopbackServer storage(
            {.status = status, .body = {}, .headers = {{u"Location"_s, services.origin() + u"/photo-uploads"_s}}});
        reserveAt(storage.url(u"/photo-uploads"_s));
        const ItemPtr item = photoItem();
        uploader->queueUploadForTesselItem(item);
        ASSERT_TRUE(waitUntil([&] { return failed.contains(item); })) << status;
        // Three attempts, each ending at the first storage with its redirect not followed.
        EXPECT_EQ(storage.requests().size(), 3) << status;
        EXPECT_TRUE(storedUploads().isEmpty()) << status;
        EXPECT_TRUE(QFile::exists(*item->attachmentPath));
        services.clearFaults();
    }
}

TEST(GalleryHelper, CachedFilesAreNamedAfterTheWholePath) {
    // The same address serves as picture and thumbnail, so differences between the resulting names
    // come from KVQGalleryItem and not from the input.
    const auto item = [](const QString &url) {
        return *KVQGalleryItem::fromJson(
            Value(Value::Object{{"oid", "p"}, {"asset_url", url}, {"asset_thumb_url", url}}));
    };
    // The two addresses differ in their folder alone. Names made from the last component would be
    // equal, and one photo would be shown in place of the other.
    const KVQGalleryItem one = item(u"https://photos.example/a/:size.jpg"_s);
    const KVQGalleryItem other = item(u"https://photos.example/b/:size.jpg"_s);
    EXPECT_NE(one.localAssetUrl, other.localAssetUrl);
    EXPECT_NE(one.localThumbnailUrl, other.localThumbnailUrl);
    // ":size" is a placeholder that is filled in for each use, with "original" for the picture and
    // "thumb-ios-2x" for the thumbnail.
    EXPECT_EQ(one.remoteAssetUrl, "https://photos.example/a/original.jpg");
    EXPECT_EQ(one.remoteThumbnailUrl, "https://photos.example/a/thumb-ios-2x.jpg");
    EXPECT_TRUE(one.localThumbnailUrl.startsWith(KVQGalleryHelper::cacheFolder() + u"/thumb-"_s));
    EXPECT_TRUE(one.localAssetUrl.endsWith(u".jpg"_s));
    // A hostile name stays in the folder.
    const KVQGalleryItem hostile = item(u"https://photos.example/../../x%2F..%2F:size"_s);
    // Cuts off the folder and the slash after it; what remains must be a plain file name, with
    // neither the real slashes nor the escaped ones of the address turned into folders.
    EXPECT_FALSE(hostile.localAssetUrl.mid(KVQGalleryHelper::cacheFolder().size() + 1).contains(u'/'));
    // The server path of a reservation and the URL of the photo list name the same thumbnail.
    EXPECT_EQ(KVQGalleryHelper::localThumbnailPathFromServerPath(u"/a/:size.jpg"_s), one.localThumbnailUrl);
}

} // namespace
} // namespace qh::test
