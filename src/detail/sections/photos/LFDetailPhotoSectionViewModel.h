#pragma once

#include "detail/engine/LFDetailSectionViewModel.h"
#include "detail/sections/photos/KVQGalleryDataSource.h"
#include "kit/Image.h"
#include "platform/Dispatch.h"

#include <QSet>

namespace qh {

/// The strip of a record's photos, newest first.
class LFDetailPhotosCellViewModel : public LFDetailCellViewModel, public MainThreadObject {
public:
    static inline const QString kTypeName = u"LFDetailPhotosCellViewModel"_s;

    explicit LFDetailPhotosCellViewModel(const DetailSubject &subject);

    QString typeName() const override { return kTypeName; }
    int photoCount() const { return int(m_items.size()); }
    /// From the device; null while it is on its way, and `changed` follows. One that failed is asked for again.
    Image imageAtIndex(int index);

    void openGallery() const;
    void openGalleryDetailForIndex(int index) const;
    void refreshGallery() { m_galleryDataSource.loadData(); }
    /// Runs the page's photo action, and loads the photos again.
    void performPhotoEmptySetActionFromButton(QWidget *button, Job completion);

private:
    void didLoadSource();

    DetailSubject m_subject;
    KVQGalleryDataSource m_galleryDataSource;
    GalleryItems m_items;
    // By the photo's oid.
    QSet<QString> m_downloading;
    QSet<QString> m_failed;
    /// Failed thumbnails, each looked for once more after the gallery was read again and not before.
    QSet<QString> m_retry;
    /// Thumbnails on their way when the gallery was read again, which are then looked for once more.
    QSet<QString> m_lookAgain;
};

/// Has its one row while the record has pictures, or attendees may add some.
class LFDetailPhotoSectionViewModel : public LFDetailSectionViewModel {
public:
    using LFDetailSectionViewModel::LFDetailSectionViewModel;

    QString uniqueIdentifier() const override { return u"PhotosSection"_s; }
    LFLocalizationAndAccessibility localizationAndAccessibility() const override;
    RowMaker loadData() override;
    void registerCells(LFDetailReusableViewTypeMap &map) const override;
};

} // namespace qh
