#include "features/maps/GeoMapView.h"
#include "odd_answers/OddAnswers.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/assets/KVQAssetHttpClient.h"
#include "theme/images/KVQImageCache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QImage>
#include <QtEndian>

#include <atomic>

namespace qh::test {
namespace {

/// Where the photos are kept, below the file store.
const QString kPhotos = u"odd-photos"_s;

/// The sample event's pictures, each round one that the device has not yet kept, fetched by the app's readers of
/// pictures while the services answer oddly.
class PictureAnswers : public testing::TestWithParam<Part>, public SampleEvent {
public:
    PictureAnswers() : SampleEvent({.sessions = 12}) {}

    /// Runs a reader that ends by calling `done` with whether it delivered a picture.
    void await(const std::function<void(std::function<void(bool)>)> &reader) {
        auto ended = std::make_shared<std::atomic<bool>>(false);
        reader([this, ended](bool picture) {
            delivered = picture;
            *ended = true;
        });
        EXPECT_TRUE(waitUntil([&] { return ended->load(); }, kReaderLimit)) << "the picture never came";
    }

    /// A picture kept as a file of its own, as a photo and the theme's pictures are.
    void fetchFile(const QString &url, const QString &path) {
        await([&](std::function<void(bool)> done) {
            KVQAssetHttpClient::sharedInstance().fetchImageAt(
                url, path, [done](const QImage &image) { done(!image.isNull()); },
                [done](const Error &, const QString &) { done(false); });
        });
    }
    void fetchPhoto() { fetchFile(photoUrl(), kPhotos + u"/photo-%1.jpg"_s.arg(round)); }
    QString photoUrl() const { return services.origin() + u"/photos/%1/photo-1/original.jpg"_s.arg(sample::kEvent); }
    /// The event's splash picture, as its theme names it, under an address of its own each round.
    void fetchSplash() { fetchFile(splashUrl(), kPhotos + u"/splash-%1.jpg"_s.arg(round)); }
    QString splashUrl() const {
        return services.origin() + u"/themes/%1/ios-2x/splash-1.jpg?round=%2"_s.arg(sample::kEvent).arg(round);
    }

    /// A picture kept by the image cache, under an address of its own each round.
    void fetchCached(const QString &url) {
        await([&](std::function<void(bool)> done) {
            KVQImageCache::shared().load(url, KVQImageCache::Keeping::OnDisk,
                                         [done](const Image &image) { done(bool(image)); });
        });
    }
    /// A picture of the event's files, as an attendee's portrait is shown.
    QString assetUrl() const {
        return services.origin() + u"/assets/events/%1/ios-2x/portrait-1.jpg?round=%2"_s.arg(sample::kEvent).arg(round);
    }
    void fetchAsset() { fetchCached(assetUrl()); }
    /// The event's icon, as the directory shows it.
    QString iconUrl() const {
        return services.origin() + u"/icons/%1/ios-2x/icon.png?round=%2"_s.arg(sample::kEvent).arg(round);
    }
    void fetchIcon() { fetchCached(iconUrl()); }

    /// A street tile near the venue, another each round, fetched by a map of its own, as each map view has.
    static QString tileTemplate(const QString &origin) { return origin + u"/geo-tiles/{z}/{x}/{y}.png"_s; }
    int tileColumn() const { return 17529 + round % 4; }
    int tileRow() const { return 10252 + round / 4; }
    QString tileUrl() const {
        return services.origin() + u"/geo-tiles/15/%1/%2.png"_s.arg(tileColumn()).arg(tileRow());
    }
    void fetchTile() {
        const auto source = std::make_shared<GeoTileSource>(tileTemplate(services.origin()));
        QWidget view;
        source->tile(15, tileColumn(), tileRow(), &view);
        EXPECT_TRUE(waitUntil([&] { return source->isIdle(); }, kReaderLimit)) << "the tile never came";
        delivered = source->tile(15, tileColumn(), tileRow(), &view) != nullptr;
    }

    /// Every picture kept, by its content.
    QStringList kept() const {
        QStringList lines;
        for (const QString &folder : {Home::privateDocumentsFolder() + u'/' + kPhotos,
                                      Home::cachesFolder() + u"/Images"_s, Home::cachesFolder() + u"/geo_tiles"_s}) {
            for (QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                 files.hasNext();) {
                const QString path = files.next();
                const QByteArray hash =
                    QCryptographicHash::hash(readFile(path).value_or(QByteArray()), QCryptographicHash::Md5);
                lines.append(QDir(Home::path()).relativeFilePath(path) + u'\t' + QString::fromLatin1(hash.toHex()));
            }
        }
        lines.sort();
        return lines;
    }

    FakeClock clock;
    /// Which picture is fetched: the first read's, then one for each round.
    int round = 0;
    bool delivered = false;
};

using Route = Reader<PictureAnswers>;

quint32 crc32(const QByteArray &bytes) {
    quint32 crc = 0xffffffff;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data) {
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
}

/// The picture as a JPEG file, as some servers send theirs.
QByteArray jpegOf(const QByteArray &picture) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImage::fromData(picture).save(&buffer, "JPEG"));
    return jpeg;
}

/// Each way that a picture can come wrong: empty, cut short, no picture at all, a picture whose header declares a
/// size no device could hold, and refused.
QList<Change> pictureChanges(const QByteArray &picture) {
    EXPECT_FALSE(QImage::fromData(picture).isNull()) << "the real answer is no picture";
    const QByteArray huge = bigEndian(0x7fffffff);
    const QByteArray png = "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", huge + huge + QByteArray("\x08\x06\0\0\0", 5)) +
                           pngChunk("IDAT", QByteArray::fromHex("789c63000100000500010d0a2db4")) + pngChunk("IEND", {});
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffc0001108ffffffff03012200021101031101ffd9");
    const std::pair<QString, QByteArray> bodies[] = {
        {u"empty"_s, {}},
        {u"cut short"_s, picture.left(picture.size() / 2)},
        {u"JPEG cut short"_s, jpegOf(picture).left(jpegOf(picture).size() / 2)},
        {u"no picture"_s, "<html><body>No</body></html>"},
        {u"PNG declaring a huge size"_s, png},
        {u"JPEG declaring a huge size"_s, jpeg},
    };
    QList<Change> changes;
    for (const auto &[kind, body] : bodies)
        changes.append({kWholeAnswer, kind, body});
    for (const int status : {404, 403})
        changes.append({kWholeAnswer, QString::number(status), QByteArray("<html><body>No</body></html>"), status});
    return changes;
}

/// A route of pictures: each round fetches a picture not yet kept, which must be kept once it comes well.
Route pictureRoute(const QString &name, const QString &path, const QString &contentType,
                   QString (PictureAnswers::*url)() const, void (PictureAnswers::*fetch)()) {
    return {
        .name = name,
        .path = path,
        .method = u"GET"_s,
        .changes =
            [url](PictureAnswers &test) { return pictureChanges(test.services.send(u"GET"_s, (test.*url)()).body); },
        .contentType = contentType,
        .read = [fetch](PictureAnswers &test) { (test.*fetch)(); },
        .stored = [](PictureAnswers &test) { return test.kept(); },
        // Each round a picture that the device has not kept yet.
        .change = [](PictureAnswers &test, int round) { test.round = round; },
        // One picture for the first read and one for each round's good answer: none for an odd one.
        .arrived = [](PictureAnswers &test,
                      int round) { return test.delivered && test.kept().size() == qsizetype(round) + 1; },
        .requestBound = 3,
    };
}

const std::vector<Route> &routes() {
    static const std::vector<Route> all = {
        pictureRoute(u"photo_picture"_s, u"/photos/"_s, u"image/jpeg"_s, &PictureAnswers::photoUrl,
                     &PictureAnswers::fetchPhoto),
        pictureRoute(u"asset_picture"_s, u"/assets/events/"_s, u"image/jpeg"_s, &PictureAnswers::assetUrl,
                     &PictureAnswers::fetchAsset),
        pictureRoute(u"splash_picture"_s, u"/themes/"_s, u"image/jpeg"_s, &PictureAnswers::splashUrl,
                     &PictureAnswers::fetchSplash),
        pictureRoute(u"event_icon"_s, u"/icons/"_s, u"image/png"_s, &PictureAnswers::iconUrl,
                     &PictureAnswers::fetchIcon),
        pictureRoute(u"geo_tile"_s, u"/geo-tiles/"_s, u"image/png"_s, &PictureAnswers::tileUrl,
                     &PictureAnswers::fetchTile),
    };
    return all;
}

QUILLHAVEN_ROUTE_TABLE(PictureAnswers, routes);

} // namespace
} // namespace qh::test
