#pragma once

#include "features/maps/KVQMapAnnotationView.h"

#include <QCache>

class QTouchEvent;

namespace qh {

class KVQGeoMapAnnotation;

/// A point on the earth, in degrees.
struct GeoCoordinate {
    double latitude = 0;
    double longitude = 0;
};

/// Where the tiles of a street map come from: a template such as https://tiles.example/{z}/{x}/{y}.png, in the
/// web's usual tiling. Tiles fetched once are kept on disk, so that the map still shows them offline.
class GeoTileSource : public std::enable_shared_from_this<GeoTileSource> {
public:
    explicit GeoTileSource(std::optional<QString> urlTemplate);

    /// The tile, or null while it comes; `view` is repainted once it has come.
    const QImage *tile(int zoom, int column, int row, QWidget *view);
    bool hasTemplate() const { return m_urlTemplate.has_value(); }
    /// Whether no tile is coming.
    bool isIdle() const { return m_waiting.isEmpty(); }

private:
    void fetch(const QString &key, int zoom, int column, int row);
    QString cachedPath(int zoom, int column, int row) const;

    std::optional<QString> m_urlTemplate;
    QCache<QString, QImage> m_cache;
    QHash<QString, QList<QPointer<QWidget>>> m_waiting;
    /// Those that could not come, with the views that asked for them.
    QHash<QString, QList<QPointer<QWidget>>> m_failed;
    Lifetime m_lifetime;
};

/// A street map that pans and zooms, with pins at coordinates and their bubbles. Its region is a centre and a span
/// of latitude and longitude, projected as the web's street maps are.
class GeoMapView : public View, public KVQAnnotationMap {
public:
    static constexpr double kMinimumZoom = 2;
    static constexpr double kMaximumZoom = 19;

    explicit GeoMapView(QWidget *parent = nullptr);
    ~GeoMapView() override;

    void setTileSource(std::shared_ptr<GeoTileSource> source);

    GeoCoordinate centerCoordinate() const { return m_center; }
    void setCenterCoordinate(GeoCoordinate center, bool animated = false);
    /// Shows the span around the centre, the longitude's across the view.
    void setRegion(GeoCoordinate center, double latitudeSpan, double longitudeSpan);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom, std::optional<QPointF> anchor = {});
    /// The degrees of longitude across the view.
    double longitudeSpan() const;

    QPointF pointForCoordinate(GeoCoordinate coordinate) const;
    GeoCoordinate coordinateForPoint(QPointF point) const;

    /// Adds a pin for each annotation, through `viewForAnnotation`, and calls `didAddAnnotationViews` with them.
    void addAnnotations(const QList<std::shared_ptr<KVQGeoMapAnnotation>> &annotations);
    void removeAllAnnotations();
    QList<KVQMapAnnotationView *> annotationViews() const { return m_pins; }
    std::function<KVQMapAnnotationView *(const std::shared_ptr<KVQGeoMapAnnotation> &)> viewForAnnotation;
    std::function<void(const QList<KVQMapAnnotationView *> &)> didAddAnnotationViews;
    /// The tiles in sight have all been drawn.
    Signal<> didFinishRenderingMap;

    // KVQAnnotationMap
    QWidget *annotationLayer() override { return this; }
    QRect visibleAnnotationBounds() const override { return rect(); }
    void panWithAnimationForOffset(QPoint offset) override;
    void removeAllAnnotationCallouts() override;
    bool isFloorPlan() const override { return false; }

protected:
    bool event(QEvent *event) override;
    void draw(QPainter &painter) override;
    void layoutSubviews() override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointF worldPoint(GeoCoordinate coordinate, double zoom) const;
    GeoCoordinate coordinateForWorldPoint(QPointF world, double zoom) const;
    void placePins();
    /// Zooms so that the coordinate lies under the point.
    void zoomKeeping(GeoCoordinate coordinate, QPointF point, double zoom);
    bool handleTouch(QTouchEvent *event);

    std::shared_ptr<GeoTileSource> m_tileSource;
    GeoCoordinate m_center;
    double m_zoom = 3;
    QList<KVQMapAnnotationView *> m_pins;
    QPointF m_dragStartCenter;
    Animation m_motion;

    // A pinch of two fingers on the screen: the place under their middle follows it.
    bool m_isPinching = false;
    double m_pinchStartZoom = 0;
    qreal m_pinchStartDistance = 0;
    GeoCoordinate m_pinchCoordinate;
};

/// The one street map that all geographic screens share, made by the first and let go with the last.
class KVQMapViewCache {
public:
    static KVQMapViewCache &sharedInstance();

    void beginUsingMapView();
    void finishUsingMapView();
    /// Null while no geographic screen exists.
    GeoMapView *mapView() const { return m_mapView; }
    unsigned usageCount() const { return m_usageCount; }

private:
    KVQMapViewCache() = default;

    QPointer<GeoMapView> m_mapView;
    unsigned m_usageCount = 0;
};

} // namespace qh
