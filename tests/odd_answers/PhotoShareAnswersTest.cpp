#include "database/KVQOidGenerator.h"
#include "odd_answers/OddAnswers.h"
#include "platform/Home.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/photos/KVQTesselItemAttachmentHTTPClient.h"

#include <QFile>
#include <QImage>

namespace qh::test {
namespace {

using ItemPtr = KVQTesselItemAttachmentHTTPClient::ItemPtr;

/// The sample event with Maya signed in, sharing photos of the keynote while the photo hub answers oddly.
class PhotoShareAnswers : public testing::TestWithParam<Part>, public SampleEvent {
public:
    PhotoShareAnswers() {
        uploader->didFinalizeUpload.connect(Owner::forever(), [this](const ItemPtr &item) { finalized.append(item); });
        uploader->didFailUpload.connect(Owner::forever(), [this](const ItemPtr &item) { failed.append(item); });
    }

    /// Shares a photo of the keynote, as the composer does once its picture is taken and its caption written, and
    /// waits until it is on the hub or has failed, letting the time of each retry pass. Only the reservation answers
    /// oddly here, so a share fails only there, at once, and keeps its picture so that it can be shared again; one
    /// that went through is on the hub and its picture is gone.
    void share() {
        auto item = std::make_shared<TesselItem>();
        item->oid = KVQOidGenerator::generateOidString();
        item->setShareTypePrimitive(ShareType::Photo);
        item->entityTableName = u"activities"_s;
        item->entityRecordOid = sample::kKeynote;
        item->message = caption;
        item->selectedSocialNetworks = {kTesselItemSocialNetworkKeyTessel};
        item->attachmentPath = Home::temporaryFolder() + u'/' + *item->oid + u".jpg"_s;
        QImage picture(120, 90, QImage::Format_RGB32);
        picture.fill(QColor(0x3a, 0x6e, 0xa5));
        EXPECT_TRUE(picture.save(*item->attachmentPath, "JPEG"));
        item->setAttachmentStatusPrimitive(AttachmentStatus::UploadNotStarted);
        shares.append(item);

        const LogRecorder log;
        const auto ended = [&] { return finalized.contains(item) || failed.contains(item); };
        qsizetype retries = 0;
        uploader->queueUploadForTesselItem(item);
        uploader->finalizeAttachmentForTesselItem(item);
        while (waitUntil([&] { return ended() || log.text().count(u"Unsuccessful at reserving"_s) > retries; },
                         kReaderLimit) &&
               !ended()) {
            ++retries;
            clock.advance(KVQTesselItemAttachmentHTTPClient::kReservationRetryDelay);
        }
        ASSERT_TRUE(ended()) << "the share never ended";
        if (failed.contains(item)) {
            EXPECT_EQ(item->attachmentStatusPrimitive(), AttachmentStatus::Failed);
            EXPECT_TRUE(QFile::exists(*item->attachmentPath)) << "a failed share lost its picture";
            EXPECT_TRUE(services.requests(u"/photo-uploads"_s).isEmpty() && services.requests(u"/upload"_s).isEmpty())
                << "a share sent its picture before it failed";
        } else {
            EXPECT_EQ(hubPhoto(item->attachmentOid.value_or(QString()))["state"].toText(), u"finalized"_s)
                << "a share told as done that the hub lacks";
            EXPECT_TRUE(waitUntil([&] { return !QFile::exists(*item->attachmentPath); }, kReaderLimit))
                << "the picture of a share that went through stayed";
        }
    }

    Value hubPhoto(const QString &oid) const {
        for (const Value &photo : services.send(u"GET"_s, u"/control/events/northlight/photos"_s).json.toArray()) {
            if (photo["oid"].toText() == oid)
                return photo;
        }
        return {};
    }

    FakeClock clock;
    std::unique_ptr<KVQTesselItemAttachmentHTTPClient> uploader = KVQTesselItemAttachmentHTTPClient::make();
    QString caption = u"The opening keynote"_s;
    QList<ItemPtr> shares;
    QList<ItemPtr> finalized;
    QList<ItemPtr> failed;
    /// The shares that had ended before the round began.
    QList<ItemPtr> earlier;
};

using Route = Reader<PhotoShareAnswers>;

const std::vector<Route> &routes() {
    static const std::vector<Route> all = {
        {
            .name = u"photo_reservation"_s,
            .path = u"/client/v3/user/events/northlight/photos"_s,
            .method = u"POST"_s,
            .read = [](PhotoShareAnswers &test) { test.share(); },
            // What the device keeps of the earlier shares: each one's status, photo and picture.
            .stored =
                [](PhotoShareAnswers &test) {
                    QStringList rows;
                    for (const ItemPtr &item : test.earlier) {
                        rows.append(item->oid.value_or(u"?"_s) + u'\t' + item->attachmentStatus.value_or(u""_s) + u' ' +
                                    item->attachmentOid.value_or(u"none"_s) +
                                    (QFile::exists(*item->attachmentPath) ? u" with its picture"_s : u""_s));
                    }
                    return rows;
                },
            .change = [](PhotoShareAnswers &test, int round) { test.caption = u"Later %1"_s.arg(round); },
            .arrived =
                [](PhotoShareAnswers &test, int round) {
                    const ItemPtr &last = test.shares.last();
                    const Value photo = test.hubPhoto(last->attachmentOid.value_or(QString()));
                    return test.finalized.contains(last) && photo["state"].toText() == u"finalized"_s &&
                           photo["caption"].toText() == u"Later %1"_s.arg(round);
                },
            .prompt = [](PhotoShareAnswers &test, int) { test.earlier = test.shares; },
            // A reservation is tried three times at most.
            .requestBound = 3,
            .parts = 2,
        },
    };
    return all;
}

QUILLHAVEN_ROUTE_TABLE(PhotoShareAnswers, routes);

} // namespace
} // namespace qh::test
