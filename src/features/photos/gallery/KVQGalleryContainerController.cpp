/*
 * Shows one record's photos as a grid or as a pager, two child screens that share a single data
 * source. The query has to be parsed before the view loads, because loadView connects to the data
 * source that the parsing makes. m_galleryMode decides which child is embedded, and each finished
 * load is passed to the child shown at that moment. The oid of a picked photo waits in
 * m_photoOidToNavigateTo until the pager finds it among the loaded items.
 */
#include "features/photos/gallery/KVQGalleryContainerController.h"

#include "database/DatabaseContexts.h"
#include "database/KVQEntityMetadata.h"
#include "features/photos/gallery/KVQGalleryGrid.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"

#include "model/RecordProtocols.h"
#include "navigation/screens/BarButtons.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include <QDir>
#include <QLabel>

namespace qh {

QWidget *KVQGalleryDetailController::loadView() {
    auto *view = new View(Qt::black);
    m_scrollView = new KVQGalleryDetailScrollView(view);
    // Has to be set before reloadData, which takes its items from it; a null source gives an empty
    // pager.
    m_scrollView->setGalleryDataSource(m_galleryController->dataSource());
    fill(view, m_scrollView);
    m_scrollView->reloadData();
    return view;
}

void KVQGalleryDetailController::viewDidAppear(bool) {
    // The oid may have been set before this screen appeared, so the move is tried here as well as
    // after a load and after a switch of mode.
    updateVisiblePageIndexWithSelectedPhoto();
}

void KVQGalleryDetailController::updateVisiblePageIndexWithSelectedPhoto() {
    KVQGalleryDataSource *source = m_galleryController->dataSource();
    const QString oid = m_galleryController->photoOidToNavigateTo();
    if (!source || !m_scrollView || oid.isEmpty())
        return;
    // A photo that has not loaded yet stays pending for the next load.
    if (const std::optional<int> index = source->photoIndexForPhotoOid(oid)) {
        // The move is animated only where the user can see it. The oid is then cleared, or the
        // next load would pull the user back to this photo.
        m_scrollView->moveToPageAtIndex(*index, isOnScreen());
        m_galleryController->setPhotoOidToNavigateTo({});
    }
}

void KVQGalleryDetailController::galleryDataSourceDidLoadSource(int) {
    KVQGalleryDataSource *source = m_galleryController->dataSource();
    if (!source || !m_scrollView)
        return;
    source->prefetchThumbnailsForGalleryItems(source->allLoadedItems());
    // The pager must hold the new items before the move below, since it ignores an index beyond
    // its list.
    m_scrollView->reloadData();
    updateVisiblePageIndexWithSelectedPhoto();
}

KVQGalleryContainerController::KVQGalleryContainerController() {
    setTitle(QuillhavenStrings::GalleryTitle());
}

KVQGalleryContainerController::~KVQGalleryContainerController() = default;

bool KVQGalleryContainerController::hasValidQueryParams() const {
    // Either spelling of the parameter will do; tableName counts when table is missing or empty.
    const bool isValid = lf_hasText(queryParam(u"table"_s).value_or(QString()).isEmpty() ? queryParam(u"tableName"_s)
                                                                                         : queryParam(u"table"_s)) &&
                         lf_hasText(queryParam(u"oid"_s));
    if (!isValid)
        logError("A detail controller needs to have both oid and tablename properties set from the query!");
    return isValid;
}

void KVQGalleryContainerController::parseQueryParamsAndDoSetup() {
    m_entityTableName = queryParam(u"table"_s).value_or(QString());
    if (!lf_hasText(m_entityTableName))
        m_entityTableName = queryParam(u"tableName"_s).value_or(QString());
    m_entityRecordOid = queryParam(u"oid"_s).value_or(QString());
    m_galleryMode = queryParam(u"galleryMode"_s).value_or(QString());
    if (!lf_hasText(m_galleryMode))
        m_galleryMode = u"grid"_s;
    // Any mode but "grid" opens the pager. The flag remembers that no grid came before it, so that
    // back leaves the gallery.
    m_openedInDetail = m_galleryMode != u"grid";
    m_photoOidToNavigateTo = queryParam(u"photoOid"_s).value_or(QString());
    if (!lf_hasText(m_entityTableName) || !lf_hasText(m_entityRecordOid))
        return;
    const KVQDatabaseQueue queue = currentEventDatabaseQueue();
    const EntityPtr entity = KVQEntityMetadata::entityWithTableName(m_entityTableName, m_entityRecordOid, queue);
    // The cast also fails for a null entity. In both cases the data source stays null and the
    // gallery shows no photos.
    if (std::dynamic_pointer_cast<KVQGalleryDataSourceProtocol>(entity))
        m_dataSource = std::make_unique<KVQGalleryDataSource>(queue, m_entityTableName, m_entityRecordOid);
}

QWidget *KVQGalleryContainerController::loadView() {
    auto *view = new View(Qt::black);
    m_content = new View(Qt::black, view);
    fill(view, m_content);
    m_gridController = std::make_shared<KVQGalleryGridViewController>(this);
    m_detailController = std::make_shared<KVQGalleryDetailController>(this);
    if (m_dataSource) {
        // m_shown is read when the load arrives, not when it was asked for, so a switch of mode in
        // between sends it to the new child.
        m_dataSource->didLoadSource.connect(this, [this](int source) {
            if (m_shown == m_gridController)
                m_gridController->galleryDataSourceDidLoadSource(source);
            else
                m_detailController->galleryDataSourceDidLoadSource(source);
        });
        m_dataSource->didFailGalleryItem.connect(this, [](const std::optional<KVQGalleryItem> &, int) {
            KVQGalleryDataSource::presentCouldNotLoadPhotosAlert();
        });
    }
    return view;
}

void KVQGalleryContainerController::viewDidLoad() {
    // Left over from an older way of keeping the gallery's downloads; errors do not matter.
    QDir(Home::temporaryFolder() + u"/gallery_tmp/"_s).removeRecursively();
}

ViewControllerPtr KVQGalleryContainerController::childForMode() const {
    // Both sides are converted to the base pointer because the two branches need a common type.
    return m_galleryMode == u"grid" ? ViewControllerPtr(m_gridController) : ViewControllerPtr(m_detailController);
}

void KVQGalleryContainerController::displayContentController(const ViewControllerPtr &child) {
    // This is called on each visit, and without the check the same child would be taken out and
    // embedded again.
    if (m_shown == child)
        return;
    if (m_shown)
        m_shown->removeFromParent();
    m_shown = child;
    embedChild(child, m_content);
}

void KVQGalleryContainerController::viewWillAppear(bool animated) {
    KVQViewController::viewWillAppear(animated);
    // Comes before loadData, whose handler chooses the receiver by m_shown.
    displayContentController(childForMode());
    // Each visit shows what there is now.
    if (m_dataSource)
        m_dataSource->loadData();
}

void KVQGalleryContainerController::viewDidAppear(bool) {
    // Kept once, and only while the screen's own button is in place. In a pager opened from the
    // grid the item holds the button that leads to the grid, which must not be taken for the
    // default.
    if (!m_defaultBackButton && (m_galleryMode == u"grid" || m_openedInDetail))
        m_defaultBackButton = navigationItem().leftBarButtonItem();
}

void KVQGalleryContainerController::switchToGalleryMode(const QString &mode) {
    const bool toGrid = mode == u"grid";
    m_galleryMode = toGrid ? u"grid"_s : u"detail"_s;
    if (toGrid) {
        navigationItem().setLeftBarButtonItem(m_defaultBackButton);
        // Once the grid has been shown, back from a photo leads to it, even if the gallery was
        // first opened on a photo.
        m_openedInDetail = false;
    } else {
        navigationItem().setLeftBarButtonItem(
            KVQBackBarButtonItem::backButtonItemWithTarget(this, [this] { navigateBack(); }));
    }
    const ViewControllerPtr incoming = childForMode();
    if (incoming == m_shown)
        return;
    // Taken before displayContentController replaces m_shown with the new child.
    QWidget *outgoingView = m_shown ? m_shown->viewIfLoaded() : nullptr;
    displayContentController(incoming);
    // A cross-dissolve: the old screen fades out over the new one.
    if (outgoingView && Animation::isEnabled()) {
        // A still picture is faded because the old child has already been removed by now.
        const QPixmap snapshot = outgoingView->grab();
        auto *cover = new QLabel(m_content);
        cover->setPixmap(snapshot);
        cover->setGeometry(m_content->rect());
        cover->show();
        animate(
            cover, Seconds(0.5), [cover](qreal progress) { setAlpha(cover, 1 - progress); },
            [cover] { cover->deleteLater(); });
    }
    // Done after the child is in place. A pager whose photo is not loaded yet keeps the oid for a
    // later load.
    if (!toGrid)
        m_detailController->updateVisiblePageIndexWithSelectedPhoto();
}

bool KVQGalleryContainerController::goBack() {
    // Only a pager reached from the grid goes back to it; otherwise the base class decides.
    if (m_galleryMode != u"grid" && !m_openedInDetail) {
        navigateBack();
        return true;
    }
    return ViewController::goBack();
}

} // namespace qh
