/*
 * Feeds the detail page's strip of photos and decides whether the page has one. The gallery data
 * source signals as each of its two sections arrives; the row then takes the merged list by date
 * and notifies `changed`. A redraw asks for thumbnails by index, and that call either finds the
 * picture on the device, starts a download or returns an error icon. Four sets, keyed by photo
 * oid, carry the state of the downloads from one redraw to the next, so that the redraw caused by
 * a failure does not start the same download again.
 */
#include "detail/sections/photos/LFDetailPhotoSectionViewModel.h"

#include "detail/actions/SharingActions.h"
#include "detail/engine/LFDetailReusableViewTypeMap.h"
#include "detail/sections/SectionParts.h"
#include "detail/sections/photos/LFDetailPhotosCell.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/UrlText.h"
#include "model/event/Event.h"
#include "model/schedule/Activity.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/http/Reachability.h"
#include "sync/assets/KVQAssetHttpClient.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/Stylesheet.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

constexpr qreal kMaxThumbnailImageSize = 100;

/// A large thumbnail is scaled down, so that a strip of them stays light.
Image boundedThumbnail(const QImage &bitmap) {
    // `size` is in points, and the pixel ratio turns it into pixels below. A picture of 200 x 100
    // points at ratio 2 gets scale min(0.5, 1) = 0.5, is drawn into 200 x 100 pixels and then
    // measures 100 x 50 points.
    const Image image(bitmap);
    const QSizeF size = image.size();
    // Pictures are only ever made smaller. An empty one returns here as well, ahead of the
    // divisions.
    if (size.width() <= kMaxThumbnailImageSize && size.height() <= kMaxThumbnailImageSize)
        return image;
    const qreal scale = std::min(kMaxThumbnailImageSize / size.width(), kMaxThumbnailImageSize / size.height());
    const qreal pixelRatio = bitmap.devicePixelRatio();
    // The target already has the picture's proportions, up to rounding, so the aspect ratio needs
    // no second look.
    QImage scaled =
        bitmap.scaled(QSize(qRound(size.width() * scale * pixelRatio), qRound(size.height() * scale * pixelRatio)),
                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(pixelRatio);
    return scaled;
}

} // namespace

LFDetailPhotosCellViewModel::LFDetailPhotosCellViewModel(const DetailSubject &subject)
    : m_subject(subject), m_galleryDataSource(subject.dbQueue, subject.tableName, subject.oid, subject.event) {
    // Connected before the first load, so that no arrival is missed. The section's number is
    // dropped because each arrival reads both sections again.
    m_galleryDataSource.didLoadSource.connect(this, [this](int) { didLoadSource(); });
    notifications().observe(kDetailActionPhotoDidUploadPhoto, this, [this](const Notice &) { refreshGallery(); });
    refreshGallery();
}

Image LFDetailPhotosCellViewModel::imageAtIndex(int index) {
    if (index < 0 || index >= m_items.size())
        return {};
    const KVQGalleryItem &item = m_items[index];
    KVQAssetHttpClient &assets = KVQAssetHttpClient::sharedInstance();
    // The local copy comes first, whatever the sets say. Finding it also clears an earlier
    // failure.
    if (const QImage cached = assets.localCachedImageForPath(item.localThumbnailUrl); !cached.isNull()) {
        m_failed.remove(item.oid);
        return boundedThumbnail(cached);
    }
    // Read before the retry is used up: a photo stays in `m_failed` during its second attempt, so
    // the error icon stands until the picture comes.
    const bool hasFailed = m_failed.contains(item.oid);
    // A photo that never failed may start at once; a failed one needs its entry in `m_retry`, and
    // `remove` spends that entry. While a download is running the test stops at its first part, so
    // the retry is kept.
    if (!m_downloading.contains(item.oid) && (!hasFailed || m_retry.remove(item.oid))) {
        m_downloading.insert(item.oid);
        // The oid is copied, since a reload can replace `m_items`, and `item` with it, before the
        // download ends.
        const auto settle = [this, oid = item.oid](bool failed) {
            mainQueue().async(this, [this, oid, failed] {
                m_downloading.remove(oid);
                // A refresh that came while this one was on its way looks again.
                const bool looksAgain = m_lookAgain.remove(oid);
                if (failed && looksAgain)
                    m_retry.insert(oid);
                // A repeated failure ends quietly, as the icon is already showing. A first failure
                // goes on to notify, and the redraw finds the photo in `m_failed` but not in
                // `m_retry`, so nothing is fetched until the next reload.
                if (failed && m_failed.contains(oid) && !looksAgain)
                    return;
                if (failed)
                    m_failed.insert(oid);
                changed.notify();
            });
        };
        // The fetched picture is not passed on. The redraw that follows looks for it under the
        // local path.
        assets.fetchImageAt(
            item.remoteThumbnailUrl, item.localThumbnailUrl, [settle](const QImage &) { settle(false); },
            [settle](const Error &error, const QString &) {
                logError("Error downloading gallery thumbnail: %@", error.description());
                settle(true);
            });
    }
    // A null image means that the picture is still awaited, and the cell shows its spinner for it.
    if (!hasFailed)
        return {};
    return lf_imageTintedWithColor(lf_bundleImageNamed(u"detail-view/default/icons/icon_photo_error.png"_s),
                                   lf_lightGrayColor(), QPainter::CompositionMode_Multiply);
}

void LFDetailPhotosCellViewModel::openGallery() const {
    openFromDetailPage(formatText("kv://gallery?tableName=%@&oid=%@&galleryMode=grid", urlEscape(m_subject.tableName),
                                  urlEscape(m_subject.oid)));
}

void LFDetailPhotosCellViewModel::openGalleryDetailForIndex(int index) const {
    // An index past the end of the list opens nothing and logs nothing.
    if (index >= photoCount())
        return;
    KVQMetricsManager::sharedInstance().logMetric(
        u"event_photo_viewed"_s, detailMetricProperties(m_subject, {{"asset_oid", m_items[index].oid}}));
    openFromDetailPage(m_items[index].navigationUrl);
}

void LFDetailPhotosCellViewModel::performPhotoEmptySetActionFromButton(QWidget *button, Job completion) {
    const EntityPtr entity =
        m_subject.dbQueue.inDatabase([this](KVQDatabase &db) { return m_subject.findInDatabase(db); });
    // The record is looked up at the moment of the tap. If it is gone, the completion still has to
    // run, because the cell keeps its button disabled until then.
    if (!entity)
        return completion();
    LFDetailAction::detailActionWithType(DetailActionType::Photo, entity, m_subject.event, presentationDelegate())
        ->performFromView(button, [completion, refresh = guarded(this, [this] { refreshGallery(); })] {
            completion();
            refresh();
        });
}

void LFDetailPhotosCellViewModel::didLoadSource() {
    // Runs once for each section that arrives. Downloads under way are marked, so that if they
    // fail they get one more attempt; photos that have already failed get theirs at the next
    // redraw.
    m_lookAgain.unite(m_downloading);
    m_retry = m_failed;
    const GalleryItems loaded = m_galleryDataSource.allLoadedItemsOrderedByDate();
    const UserPtr user = m_subject.event->user();
    const MaybeText userOid = user ? user->oid() : std::nullopt;
    const QString eventOid = m_subject.event->oid.value_or(QString());
    if (Reachability::isOnline()) {
        // Even none, so that photos that are gone leave the strip.
        m_items = loaded;
        // Being online clears the mark, so the next time without a connection may show the message
        // once more for this user and event.
        KVQOneTimeAction::purgeKey(kOneTimeActionKeyPhotoConnectivity, userOid, eventOid);
    } else if (!loaded.isEmpty() &&
               KVQOneTimeAction::testAndSetKey(kOneTimeActionKeyPhotoConnectivity, userOid, eventOid)) {
        // Offline, the strip stays as it is.
        KVQPopup(QuillhavenStrings::ConnectionFailureError(), QuillhavenStrings::UnableToLoadPhotosMessage());
    }
    // Needed offline too: the photos are the same, but the redraw is what uses the retries granted
    // above.
    changed.notify();
}

LFLocalizationAndAccessibility LFDetailPhotoSectionViewModel::localizationAndAccessibility() const {
    return LFLocalizationAndAccessibilityManager::SessionDetailPhotosTitle();
}

auto LFDetailPhotoSectionViewModel::loadData() -> RowMaker {
    const bool takesUserPhotos =
        subject().tableName == Activity::tableName() && subject().event->eventSharingLevel() != SharingLevel::Off;
    // A session whose event allows sharing has the row even without photos, for the invitation to
    // add one. Other records need at least one picture, and only for them is the database asked,
    // here and not in the returned function.
    const bool isShown = takesUserPhotos || subject().dbQueue.inDatabase([this](KVQDatabase &db) {
        return Asset::firstAssetForEntityTableName(subject().tableName, subject().oid, kAssetTypeImageDetail, db) !=
               nullptr;
    });
    return [this, isShown]() -> LFDetailCellViewModels {
        if (!isShown)
            return {};
        // An existing row is used again. A new one would start with an empty strip, forget its
        // failed downloads and load the gallery afresh.
        if (!cellViewModels().isEmpty())
            return cellViewModels();
        return {std::make_shared<LFDetailPhotosCellViewModel>(subject())};
    };
}

void LFDetailPhotoSectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    map.add<LFDetailPhotosCell>(LFDetailPhotosCellViewModel::kTypeName);
}

} // namespace qh
