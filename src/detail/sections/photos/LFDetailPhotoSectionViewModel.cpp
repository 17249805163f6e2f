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
#include "theme/images/Images.h"

namespace qh {

LFDetailPhotosCellViewModel::LFDetailPhotosCellViewModel(const DetailSubject &subject)
    : m_subject(subject), m_galleryDataSource(subject.dbQueue, subject.tableName, subject.oid, subject.event) {
    m_galleryDataSource.didLoadSource.connect(this, [this](int) { didLoadSource(); });
    notifications().observe(kDetailActionPhotoDidUploadPhoto, this, [this](const Notice &) { refreshGallery(); });
    refreshGallery();
}

Image LFDetailPhotosCellViewModel::imageAtIndex(int index) {
    const KVQGalleryItem item = m_items.value(index);
    if (m_thumbnails.contains(item.oid))
        return m_thumbnails.value(item.oid);
    m_thumbnails.insert(item.oid, {});
    const auto show = guarded(this, [this, oid = item.oid](const Image &image) {
        m_thumbnails.insert(oid, image);
        mainQueue().async(this, [this] { changed.notify(); });
    });
    const auto showError = [show](const Error &error, const QString &) {
        logError("Error downloading gallery thumbnail: %@", error);
        show(lf_bundleImageNamed(u"detail-view/default/icons/icon_photo_error.png"_s));
    };
    KVQAssetHttpClient::sharedInstance().fetchImageAt(item.remoteThumbnailUrl, item.localThumbnailUrl, show, showError);
    return {};
}

void LFDetailPhotosCellViewModel::openGallery() const {
    openFromDetailPage(formatText("kv://gallery?tableName=%@&oid=%@&galleryMode=grid", urlEscape(m_subject.tableName),
                                  urlEscape(m_subject.oid)));
}

void LFDetailPhotosCellViewModel::openGalleryDetailForIndex(int index) const {
    if (index >= photoCount())
        return;
    KVQMetricsManager::sharedInstance().logMetric(
        u"event_photo_viewed"_s, detailMetricProperties(m_subject, {{"asset_oid", m_items[index].oid}}));
    openFromDetailPage(m_items[index].navigationUrl);
}

void LFDetailPhotosCellViewModel::performPhotoEmptySetActionFromButton(QWidget *button, Job completion) {
    const EntityPtr entity =
        m_subject.dbQueue.inDatabase([this](KVQDatabase &db) { return m_subject.findInDatabase(db); });
    if (!entity)
        return completion();
    LFDetailAction::detailActionWithType(DetailActionType::Photo, entity, m_subject.event, presentationDelegate())
        ->performFromView(button, [completion, refresh = guarded(this, [this] { refreshGallery(); })] {
            completion();
            refresh();
        });
}

void LFDetailPhotosCellViewModel::didLoadSource() {
    // Thumbnails that are on the device show offline too.
    m_items = m_galleryDataSource.allLoadedItemsOrderedByDate();
    const UserPtr user = m_subject.event->user();
    const MaybeText userOid = user ? user->oid() : std::nullopt;
    const QString eventOid = m_subject.event->oid.value_or(QString());
    if (Reachability::isOnline())
        KVQOneTimeAction::purgeKey(kOneTimeActionKeyPhotoConnectivity, userOid, eventOid);
    else if (!m_items.isEmpty() &&
             KVQOneTimeAction::testAndSetKey(kOneTimeActionKeyPhotoConnectivity, userOid, eventOid))
        KVQPopup(QuillhavenStrings::ConnectionFailureError(), QuillhavenStrings::UnableToLoadPhotosMessage());
    changed.notify();
}

LFLocalizationAndAccessibility LFDetailPhotoSectionViewModel::localizationAndAccessibility() const {
    return LFLocalizationAndAccessibilityManager::SessionDetailPhotosTitle();
}

auto LFDetailPhotoSectionViewModel::loadData() -> RowMaker {
    const bool takesUserPhotos =
        subject().tableName == Activity::tableName() && subject().event->eventSharingLevel() != SharingLevel::Off;
    const bool isShown = takesUserPhotos || subject().dbQueue.inDatabase([this](KVQDatabase &db) {
        return Asset::firstAssetForEntityTableName(subject().tableName, subject().oid, kAssetTypeImageDetail, db) !=
               nullptr;
    });
    return [this, isShown]() -> LFDetailCellViewModels {
        if (!isShown)
            return {};
        if (!cellViewModels().isEmpty())
            return cellViewModels();
        return {std::make_shared<LFDetailPhotosCellViewModel>(subject())};
    };
}

void LFDetailPhotoSectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    map.add<LFDetailPhotosCell>(LFDetailPhotosCellViewModel::kTypeName);
}

} // namespace qh
