#pragma once

#include "features/maps/KVQMapAnnotationView.h"
#include "kit/scrolling/Delegate.h"
#include "kit/scrolling/ZoomingScrollView.h"
#include "model/places/KVQMap.h"

#include <QCache>
#include <QTimer>

namespace qh {

class KVQImageMapDataSource;
class KVQMapController;
class KVQMapTilingView;

/// Hears the taps on a floor plan, at their points in map points.
struct KVQMapTilingViewDelegate : Delegate {
    virtual void mapTileViewDidGetSingleTapAtPoint(KVQMapTilingView &, QPointF) {}
    virtual void mapTileViewDidGetDoubleTapAtPoint(KVQMapTilingView &, QPointF) {}
    virtual void mapTileViewDidGetTwoFingerTapAtPoint(KVQMapTilingView &, QPointF) {}
};

/// The size and tile files of one floor plan.
class KVQImageMapTileDataSource {
public:
    explicit KVQImageMapTileDataSource(const QString &mapOid);

    const KVQMap::Ptr &map() const { return m_map; }
    MaybeText mapOid() const { return m_map ? m_map->oid : std::nullopt; }
    MaybeText mapName() const { return m_map ? m_map->name : std::nullopt; }
    /// In map points; nothing without a map or without a positive width and height.
    std::optional<QSizeF> mapSize() const { return m_mapSize; }
    /// The tile's file, whether or not it is there; empty without a map.
    QString tilePathForZ(int level, int column, int row) const;

private:
    KVQMap::Ptr m_map;
    std::optional<QSizeF> m_mapSize;
    QString m_levelFolders[3];
};

/// Decoded tiles, at most so many bytes of them whatever the size of the plans: the least recently drawn go first.
/// Files are decoded off the main thread.
class KVQMapTileCache {
public:
    /// Enough for a tablet's screen at twice its size, several times over.
    static constexpr qint64 kMaximumBytes = 48ll << 20;

    static KVQMapTileCache &shared();

    /// The tile, or null while it is not decoded; a missing file stays null. `view` is repainted once it is.
    const QImage *tile(const QString &path, QWidget *view);
    qint64 heldBytes() const { return m_cache.totalCost(); }
    /// Whether no file is being decoded.
    bool isIdle() const { return m_waiting.isEmpty(); }
    void clear() { m_cache.clear(); }

private:
    KVQMapTileCache();
    void forgetAll();

    QCache<QString, QImage> m_cache;
    QHash<QString, QList<QPointer<QWidget>>> m_waiting;
    QSet<QString> m_missing;
    int m_nextDecoder = 0;
    int m_generation = 0;
};

/// The zoomed view of a floor plan: it draws the tiles of the level that its drawing scale picks, and turns taps into
/// its delegate's calls.
class KVQMapTilingView : public QWidget {
public:
    KVQMapTilingView(std::shared_ptr<KVQImageMapTileDataSource> dataSource, QWidget *parent = nullptr);

    /// -2, -1 or 0 for a drawing scale, by its percentage, truncated: 25 or less, 26 to 50, more.
    static int levelForScale(qreal scale);
    /// The side of a tile of the level, in map points.
    static qreal tileSideForLevel(int level);

    const std::shared_ptr<KVQImageMapTileDataSource> &dataSource() const { return m_dataSource; }
    void setDelegate(KVQMapTilingViewDelegate *delegate) { m_delegate = delegate; }
    /// Outlines and names every tile, for looking into the tile set.
    void setAnnotates(bool annotates) { m_annotates = annotates; }
    qreal tilingViewScale() const { return m_tilingViewScale; }
    qreal zoomScale() const;

    /// Draws the tiles that meet the rectangle of the view, at its current size.
    void drawTiles(QPainter &painter, const QRect &exposed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class KVQMapScrollView;
    QPointF mapPoint(QPoint point) const;

    std::shared_ptr<KVQImageMapTileDataSource> m_dataSource;
    DelegateRef<KVQMapTilingViewDelegate> m_delegate;
    bool m_annotates = false;
    qreal m_tilingViewScale = 1;
    QTimer m_singleTapTimer;
    QPoint m_singleTapPoint;
    bool m_endsDoubleTap = false;
};

/// The zooming scroll view of a floor plan, which keeps its markers placed and stacked, and gives them out through its
/// data source as they come into reach.
class KVQMapScrollView : public ZoomingScrollView, public KVQAnnotationMap {
public:
    static constexpr qreal kMaximumZoomScale = 1.5;
    static constexpr qreal kInitialZoomScale = 0.25;

    explicit KVQMapScrollView(QWidget *parent = nullptr);
    ~KVQMapScrollView() override;

    /// Builds the tiled view for the map; the same map again changes nothing.
    void setupTiledMapImageWithMapOid(const QString &mapOid);
    KVQMapTilingView *tilingImageView() const { return m_tilingImageView; }
    void setTilingViewDelegate(KVQMapTilingViewDelegate *delegate);
    void setController(KVQMapController *controller);
    void setDataSource(std::weak_ptr<KVQImageMapDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    /// Whether the map has a size, and so a tiled view.
    bool hasMap() const { return m_tilingImageView; }

    void setMaxMinZoomScalesForCurrentBounds();
    /// A quarter of the full size, or the nearest allowed, centred across from the top.
    void centerAndZoomToInitialScale();
    void centerMapOnCoordinates(QPointF point, Job completion = {});
    /// Where `centerMapOnCoordinates` scrolls to at the present scale, without the content inset.
    QPoint offsetCentringOnCoordinates(QPointF point) const;
    /// The rectangle of map points that the view shows at the scale around the centre.
    QRectF zoomRectForScale(qreal scale, QPointF centre) const;

    // Markers.
    void bulkAddAnnotationViewsWithAnimation(bool animated);
    void addAndRemoveAnnotationViewsWithPrefetchRect(const QRectF &rect);
    void updatePrefetchAnnotationViewPositions();
    void reorderAnnotationViewsZOrder();
    void addAnnotationView(KVQImageMapAnnotationView *view);
    void removeAnnotationView(KVQImageMapAnnotationView *view);
    void clearAnnotationViews();
    void addCurrentlyPresentedAnnotationView();
    bool shouldAllowAddOrRemoveAnnotationViews() const;
    /// In map points: twice what is in sight each way, and what is in sight with room for a marker.
    QRectF prefetchRectForCurrentZoomScale() const;
    QRectF visibleRectForCurrentZoomScale() const;
    void handleLowMemoryCondition() {}

    // KVQAnnotationMap
    QWidget *annotationLayer() override { return contentView(); }
    /// The view itself, so that a bubble above the plan's top edge still shows in the room around the plan.
    QWidget *calloutLayer() override { return this; }
    QRect visibleAnnotationBounds() const override { return visibleRect(); }
    void panWithAnimationForOffset(QPoint offset) override;
    void removeAllAnnotationCallouts() override;
    bool isFloorPlan() const override { return true; }

protected:
    void layoutSubviews() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void scrollViewDidScroll();
    void scrollViewDidZoom();
    void scrollViewWillBeginZooming();
    void scrollViewDidEndZooming();
    void attachCallout(KVQImageMapAnnotationView *view);
    void addAnnotationViews(QList<KVQImageMapAnnotationView *> views, Seconds duration);
    int mapState() const;
    KVQImageMapAnnotationView *presentedView() const;

    QPointer<KVQMapTilingView> m_tilingImageView;
    std::weak_ptr<KVQImageMapDataSource> m_dataSource;
    QPointer<KVQMapController> m_controller;
};

} // namespace qh
