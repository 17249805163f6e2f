#pragma once

#include "features/maps/KVQMapCalloutView.h"
#include "features/maps/KVQMapDataSource.h"
#include "kit/Animation.h"
#include "kit/Image.h"
#include "kit/View.h"

namespace qh {

class KVQMapScrollView;

/// What a pin asks of the map it lies on: a floor plan or a geographic map.
class KVQAnnotationMap {
public:
    virtual ~KVQAnnotationMap() = default;
    /// The widget that pins are children of.
    virtual QWidget *annotationLayer() = 0;
    /// The widget that bubbles are children of: the pins' own, unless that ends where the map does.
    virtual QWidget *calloutLayer() { return annotationLayer(); }
    /// The part of the annotation layer in sight.
    virtual QRect visibleAnnotationBounds() const = 0;
    /// Moves what is in sight by the offset, animated.
    virtual void panWithAnimationForOffset(QPoint offset) = 0;
    /// Closes every open bubble.
    virtual void removeAllAnnotationCallouts() = 0;
    virtual bool isFloorPlan() const = 0;
};

/// A pin that drops onto a geographic map and opens a bubble above itself when tapped; the base of the floor plan's
/// marker.
class KVQMapAnnotationView : public View {
public:
    static constexpr QSize kPinSize{32, 39};
    /// Where the pin's picture has its point: a quarter of the way in, as a drop pin stands in its frame beside the
    /// room for its shadow, so that the centre offset (8, -15) of the street map puts it on its place.
    static constexpr QPoint kPinPoint{8, 34};
    /// The part of the pin that takes taps, from its top left; the picture is as wide and centred on its point.
    static constexpr QSize kTouchAreaSize{24, 39};

    KVQMapAnnotationView(KVQMapAnnotationPtr annotation, KVQAnnotationMap *mapView,
                         std::weak_ptr<KVQMapDataSource> dataSource, QWidget *parent = nullptr);
    ~KVQMapAnnotationView() override;

    const KVQMapAnnotationPtr &mapAnnotation() const { return m_mapAnnotation; }
    virtual void setMapAnnotation(KVQMapAnnotationPtr annotation);
    KVQAnnotationMap *mapView() const { return m_mapView; }
    void setMapView(KVQAnnotationMap *mapView) { m_mapView = mapView; }
    bool isOnFloorPlan() const { return m_mapView && m_mapView->isFloorPlan(); }

    KVQMapCalloutView *calloutView() const { return m_calloutView; }
    /// Takes it down and forgets it.
    void removeCalloutView();

    bool shouldAnimateIn() const { return m_shouldAnimateIn; }
    void setShouldAnimateIn(bool animates) { m_shouldAnimateIn = animates; }
    void setAnimateInDelay(Seconds delay) { m_animateInDelay = delay; }
    bool isAnimating() const { return m_isAnimating; }
    void setIsAnimating(bool animating) { m_isAnimating = animating; }
    void setShouldAnimateCalloutViewInWithStemCentered(bool centred) { m_stemCentered = centred; }

    /// Where the pin's point lies inside it.
    QPoint centerOffset() const { return m_centerOffset; }
    void setCenterOffset(QPoint offset) { m_centerOffset = offset; }

    /// Closes every bubble on the map and opens its own, unless hidden or dropping.
    void viewWasTapped();
    virtual void presentCalloutView();
    virtual void animateIn();
    virtual void finalizeAppearanceForCanceledAnimation();
    /// The frames of the pin's bounce once it has landed, the last one its resting look.
    static const QList<Image> &pinBouncingAnimation();

protected:
    virtual KVQMapCalloutView *createCalloutView();
    /// Makes the bubble in sight, panning the map when it is not.
    void willPresentCalloutView(const QRect &calloutFrame);
    /// The bubble for the pin's lines: simple for one or none, a table for more.
    KVQMapCalloutView *makeCallout();
    /// What to add to a point of the pins' layer for the same point in the bubbles' layer.
    QPoint calloutLayerOffset() const;
    void logNavigation(const QString &mapType) const;
    void showEvent(QShowEvent *event) override;
    void draw(QPainter &painter) override;

    KVQMapAnnotationPtr m_mapAnnotation;
    KVQAnnotationMap *m_mapView;
    std::weak_ptr<KVQMapDataSource> m_dataSource;
    QPointer<KVQMapCalloutView> m_calloutView;
    /// Takes the pin's taps; a floor plan's marker has none and takes them all itself.
    QPointer<QWidget> m_touchArea;
    Image m_image;
    QPoint m_centerOffset;
    bool m_shouldAnimateIn = true;
    Seconds m_animateInDelay{};
    bool m_isAnimating = false;
    bool m_stemCentered = false;
    qreal m_dropOffset = 0;
    /// Where the shadow is while it slides in under the falling pin; none while hidden.
    std::optional<QPointF> m_shadowOffset;
    Animation m_drop;
    Animation m_bounce;
};

/// A floor plan's marker: a dot of 20 points that keeps its size at every zoom and follows its point.
class KVQImageMapAnnotationView : public KVQMapAnnotationView {
public:
    static constexpr int kMarkerSide = 20;

    KVQImageMapAnnotationView(std::shared_ptr<KVQImageMapAnnotation> annotation, KVQMapScrollView *mapView,
                              std::weak_ptr<KVQMapDataSource> dataSource);

    std::shared_ptr<KVQImageMapAnnotation> imageAnnotation() const;
    void setMapAnnotation(KVQMapAnnotationPtr annotation) override;
    /// Centres it on the point of the unscaled plan at the current zoom.
    void repositionWithAnnotationCoords(QPointF coordinates);
    /// The marker's own point; (0, 0) without an annotation.
    QPointF coordinates() const;
    void setMarkerImage();

    void animateIn() override {}
    void finalizeAppearanceForCanceledAnimation() override { setMarkerImage(); }

protected:
    KVQMapCalloutView *createCalloutView() override;
    void showEvent(QShowEvent *event) override;
    void draw(QPainter &painter) override;

private:
    KVQMapScrollView *scrollView() const;
};

} // namespace qh
