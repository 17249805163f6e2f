#pragma once

#include "detail/sections/photos/KVQGalleryDataSource.h"
#include "features/photos/gallery/KVQGalleryDetailScrollView.h"
#include "navigation/screens/KVQViewController.h"
#include "navigation/screens/ScreenProtocols.h"

namespace qh {

class KVQGalleryContainerController;
class KVQGalleryGridViewController;

/// The gallery's pager screen, which moves to the photo that was picked once it has loaded.
class KVQGalleryDetailController : public ViewController {
public:
    explicit KVQGalleryDetailController(KVQGalleryContainerController *galleryController)
        : m_galleryController(galleryController) {}

    KVQGalleryDetailScrollView *scrollView() const { return m_scrollView; }
    void updateVisiblePageIndexWithSelectedPhoto();
    void galleryDataSourceDidLoadSource(int source);

protected:
    QWidget *loadView() override;
    void viewDidAppear(bool animated) override;

private:
    KVQGalleryContainerController *m_galleryController;
    QPointer<KVQGalleryDetailScrollView> m_scrollView;
};

/// The screen of "kv://gallery": a record's photos as a grid of thumbnails or one by one, swapped with a
/// cross-dissolve; back from photos that a thumbnail opened goes back to the grid.
class KVQGalleryContainerController : public KVQViewController, public KVQAcceptsQueryParams {
public:
    KVQGalleryContainerController();
    ~KVQGalleryContainerController() override;

    bool hasValidQueryParams() const override;
    void parseQueryParamsAndDoSetup() override;

    const QString &entityTableName() const { return m_entityTableName; }
    const QString &entityRecordOid() const { return m_entityRecordOid; }
    const QString &galleryMode() const { return m_galleryMode; }
    /// Null when the record can have no gallery.
    KVQGalleryDataSource *dataSource() const { return m_dataSource.get(); }
    const QString &photoOidToNavigateTo() const { return m_photoOidToNavigateTo; }
    void setPhotoOidToNavigateTo(const QString &oid) { m_photoOidToNavigateTo = oid; }
    const std::shared_ptr<KVQGalleryGridViewController> &gridController() const { return m_gridController; }
    const std::shared_ptr<KVQGalleryDetailController> &detailController() const { return m_detailController; }

    void switchToGalleryMode(const QString &mode);
    void navigateBack() { switchToGalleryMode(u"grid"_s); }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool goBack() override;

private:
    ViewControllerPtr childForMode() const;
    void displayContentController(const ViewControllerPtr &child);

    QString m_entityTableName;
    QString m_entityRecordOid;
    QString m_galleryMode = u"grid"_s;
    QString m_photoOidToNavigateTo;
    std::unique_ptr<KVQGalleryDataSource> m_dataSource;
    std::shared_ptr<KVQGalleryGridViewController> m_gridController;
    std::shared_ptr<KVQGalleryDetailController> m_detailController;
    ViewControllerPtr m_shown;
    View *m_content = nullptr;
    BarButtonItemPtr m_defaultBackButton;
    bool m_openedInDetail = false;
};

} // namespace qh
