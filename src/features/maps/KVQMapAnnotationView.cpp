/*
 * Draws the pins of a geographic map and the markers of a floor plan, and places the bubble that a
 * tap opens. A tap closes the map's open bubbles, has the data source load the place's lines,
 * builds the bubble, shifts it sideways into the room in sight and pans the map for what is still
 * outside. Positions are worked out in the pins' layer and moved to the bubbles' layer when the
 * bubble is placed. A pin can fall and bounce when shown; a marker does neither and is
 * repositioned for the zoom.
 */
#include "features/maps/KVQMapAnnotationView.h"

#include "database/DatabaseContexts.h"
#include "features/maps/KVQMapCalloutView.h"
#include "features/maps/KVQMapScrollView.h"
#include "kit/gestures/Gesture.h"
#include "platform/Log.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

const QString kPinIdentifier = u"map_pin_view"_s;
const QString kLocationNavigated = u"event_location_navigated"_s;
constexpr Seconds kDropDuration{0.25};

/// How close a bubble may come to the edges of what is in sight before the map moves.
constexpr int kSideMargin = 5;
constexpr int kTopMargin = 8;
constexpr int kBottomMargin = 125;

const Image &pinImage() {
    static const Image image = lf_bundleImageNamed(u"maps/pindrop-hole.png"_s);
    return image;
}

const Image &pinInFlightImage() {
    static const Image image = lf_bundleImageNamed(u"maps/pindrop-pin.png"_s);
    return image;
}

const Image &pinShadowImage() {
    static const Image image = lf_bundleImageNamed(u"maps/pindrop-shadow.png"_s);
    return image;
}

const Image &markerImage(bool hasFocus) {
    static const Image normal = lf_bundleImageNamed(u"maps/marker.png"_s);
    static const Image focused = lf_bundleImageNamed(u"maps/marker-b.png"_s);
    return hasFocus ? focused : normal;
}

/// How far the bubble has to shift sideways to stay within the room it has, keeping the stem inside its body.
int sidewaysShift(int left, int right, int roomLeft, int roomRight, int width) {
    // Half the body less half the stem less 20, so the stem stays 20 inside the body's edge. For a
    // width of 300 and a stem of 20 the limit is 120: in room that starts at 0, a bubble at -30
    // shifts by 35, but one at -200 by only 120, and willPresentCalloutView() pans for the
    // remaining 85.
    const int most = (width - KVQMapCalloutView::kStemSize.width()) / 2 - 20;
    if (left < roomLeft + kSideMargin)
        return std::min(roomLeft + kSideMargin - left, most);
    if (right > roomRight - kSideMargin)
        return std::max(roomRight - kSideMargin - right, -most);
    return 0;
}

} // namespace

KVQMapAnnotationView::KVQMapAnnotationView(KVQMapAnnotationPtr annotation, KVQAnnotationMap *mapView,
                                           std::weak_ptr<KVQMapDataSource> dataSource, QWidget *parent)
    : View(parent), m_mapAnnotation(std::move(annotation)), m_mapView(mapView), m_dataSource(std::move(dataSource)),
      m_image(pinImage()) {
    setObjectName(kPinIdentifier);
    resize(kPinSize);
    m_touchArea = new QWidget(this);
    m_touchArea->setGeometry(QRect(QPoint(), kTouchAreaSize));
    onTap(m_touchArea, [this] { viewWasTapped(); });
    // The place's name tells the pin apart to those who cannot see it.
    setMapAnnotation(m_mapAnnotation);
}

KVQMapAnnotationView::~KVQMapAnnotationView() {
    // The bubble is a child of another widget, not of the pin, and would otherwise outlive the pin
    // it was made for.
    removeCalloutView();
}

void KVQMapAnnotationView::setMapAnnotation(KVQMapAnnotationPtr annotation) {
    m_mapAnnotation = std::move(annotation);
    if (m_mapAnnotation && m_mapAnnotation->locationName && !m_mapAnnotation->locationName->trimmed().isEmpty())
        setAccessibleName(*m_mapAnnotation->locationName);
}

void KVQMapAnnotationView::removeCalloutView() {
    if (m_calloutView) {
        m_calloutView->hide();
        m_calloutView->deleteLater();
    }
    m_calloutView = nullptr;
}

void KVQMapAnnotationView::viewWasTapped() {
    // Closing comes first, or it would take down the bubble just opened. It also happens when this
    // pin is hidden or falling and opens none.
    if (m_mapView)
        m_mapView->removeAllAnnotationCallouts();
    if (!isHidden() && !m_isAnimating)
        presentCalloutView();
    logDebug("locationOid: %@, touchPoint: %@, annotationView: %@",
             m_mapAnnotation ? m_mapAnnotation->locationOid : QString(), u"{%1, %2}"_s.arg(pos().x()).arg(pos().y()),
             objectName());
}

// Relies on createCalloutView() having retrieved the lines for the filter; this loads those of the
// one pin. An expired data source counts as no lines.
KVQMapCalloutView *KVQMapAnnotationView::makeCallout() {
    const auto dataSource = m_dataSource.lock();
    if (dataSource && m_mapAnnotation)
        dataSource->loadTableViewCalloutViewCellItemsForAnnotation(*m_mapAnnotation);
    const KVQMapCalloutViewItems items =
        dataSource ? dataSource->tableViewCalloutViewCellItems() : KVQMapCalloutViewItems();
    const int style = m_mapAnnotation && m_mapAnnotation->entityType == 1 ? 1 : 0;
    QWidget *layer = m_mapView ? m_mapView->calloutLayer() : parentWidget();
    if (items.size() >= 2)
        return new KVQMapTableViewCalloutView(this, style, items, layer);
    auto *callout = new KVQMapCalloutView(this, style, layer);
    // A place without lines gets the bubble with empty labels.
    const auto item = m_mapAnnotation ? m_mapAnnotation->firstCalloutViewItem() : nullptr;
    callout->titleTextLabel()->setText(item ? item->title.value_or(QString()) : QString());
    callout->subtitleTextLabel()->setText(item ? item->subTitle.value_or(QString()) : QString());
    callout->extraSubtitleTextLabel()->setText(item ? item->extraSubtitle.value_or(QString()) : QString());
    callout->setNeedsLayout();
    return callout;
}

QPoint KVQMapAnnotationView::calloutLayerOffset() const {
    if (!m_mapView)
        return {};
    QWidget *pins = m_mapView->annotationLayer();
    QWidget *bubbles = m_mapView->calloutLayer();
    // mapTo() requires the bubbles' layer to be an ancestor of the pins' layer. If the pins' layer
    // lies at (-40, 10) in it, a pin at (100, 50) is at (60, 60) there.
    return pins == bubbles ? QPoint() : pins->mapTo(bubbles, QPoint());
}

KVQMapCalloutView *KVQMapAnnotationView::createCalloutView() {
    if (const auto dataSource = m_dataSource.lock())
        dataSource->retrieveCalloutViewItemsForCurrentFilter();
    KVQMapCalloutView *callout = makeCallout();
    const int width = KVQMapCalloutView::calloutWidth();
    const QSize stem = KVQMapCalloutView::kStemSize;
    const int bodyHeight = callout->calloutHeight() - stem.height();
    // The stem stands on the top of the pin, over its point, and the body on the stem.
    const QPoint origin = pos();
    // A quarter of the pin's width of 32 is 8, the x of kPinPoint. A pin at (100, 200) has its
    // stem centred on x = 108 and ending at y = 200.
    const QRectF stemRect(origin.x() + this->width() * 0.25 - stem.width() / 2.0, origin.y() - stem.height(),
                          stem.width(), stem.height());
    QRect frame(int(std::lround(stemRect.center().x() - width / 2.0)), int(stemRect.top()) - bodyHeight, width,
                bodyHeight + stem.height());
    const QRect room = m_mapView ? m_mapView->visibleAnnotationBounds() : QRect();
    // For that pin, a bubble 300 wide starts at 108 - 150 = -42. In room that starts at 0 it
    // shifts by 47 to 5, and the stem offset below becomes 108 - 5 = 103, so the stem still stands
    // over the point.
    frame.translate(sidewaysShift(frame.left(), frame.right(), room.left(), room.right(), width), 0);
    callout->setGeometry(frame.translated(calloutLayerOffset()));
    callout->setCalloutViewStemOffsetX(int(std::lround(stemRect.center().x())) - frame.x());
    return callout;
}

void KVQMapAnnotationView::presentCalloutView() {
    removeCalloutView();
    KVQMapCalloutView *callout = createCalloutView();
    m_calloutView = callout;
    callout->show();
    callout->raise();
    if (const auto dataSource = m_dataSource.lock()) {
        dataSource->currentlyPresentedAnnotationView = this;
        dataSource->currentlyPresentedAnnotation = m_mapAnnotation;
    }
    // Once the bubble is this pin's, so that a floor plan moves it along as it pans.
    willPresentCalloutView(callout->geometry().translated(-calloutLayerOffset()));
    logNavigation(isOnFloorPlan() ? u"image_map"_s : u"geo_map"_s);
}

void KVQMapAnnotationView::logNavigation(const QString &mapType) const {
    KVQMetricsManager::sharedInstance().logMetric(
        kLocationNavigated,
        {{u"map_type"_s, mapType},
         {u"location_oid"_s, m_mapAnnotation ? m_mapAnnotation->locationOid : QString()},
         {u"location_name"_s, m_mapAnnotation ? m_mapAnnotation->locationName.value_or(QString()) : QString()}});
}

void KVQMapAnnotationView::willPresentCalloutView(const QRect &frame) {
    if (!m_mapView)
        return;
    const QRect bounds = m_mapView->visibleAnnotationBounds();
    int dx = 0, dy = 0;
    if (frame.left() < bounds.left() + kSideMargin)
        dx = bounds.left() + kSideMargin - frame.left();
    else if (frame.right() > bounds.right() - kSideMargin)
        dx = bounds.right() - kSideMargin - frame.right();
    if (frame.top() < bounds.top() + kTopMargin)
        dy = bounds.top() + kTopMargin - frame.top();
    else if (frame.bottom() > bounds.bottom() - kBottomMargin)
        dy = bounds.bottom() - kBottomMargin - frame.bottom();
    // The offsets say how the bubble must move, and what is in sight moves the other way. A frame
    // ending at 500 in bounds ending at 599 passes 599 - 125 = 474, so dy is -26 and the pan is
    // +26.
    if (dx || dy)
        m_mapView->panWithAnimationForOffset({-dx, -dy});
}

void KVQMapAnnotationView::showEvent(QShowEvent *event) {
    View::showEvent(event);
    if (m_shouldAnimateIn && !m_isAnimating) {
        // Set before the start, so a further show during the fall does not restart it; it also
        // keeps taps from opening a bubble until the bounce ends.
        m_isAnimating = true;
        animateIn();
    }
}

void KVQMapAnnotationView::animateIn() {
    // The pin hangs above the top of the map for its delay, then falls onto its point while its shadow slides in from
    // beyond the top right of the window.
    m_image = pinInFlightImage();
    // The distance that lifts the pin's lower edge to the top of its layer: 200 + 39 = 239 for a
    // pin at y = 200.
    const qreal height = y() + this->height();
    // Delay and fall are one linear animation, and this is the share spent waiting. With a delay
    // of 0.75 s it is 0.75; at progress 0.9 the fall is 0.15 / 0.25 = 0.6 and the offset -239 *
    // 0.4 = -95.6.
    const qreal hold = m_animateInDelay.count() / (m_animateInDelay.count() + kDropDuration.count());
    const QSizeF window = this->window()->size();
    const QPointF shadowStart(window.width(), -window.height());
    m_dropOffset = -height;
    m_shadowOffset = shadowStart;
    m_drop.stop();
    m_bounce.stop();
    m_drop.start(
        m_animateInDelay + kDropDuration,
        [this, height, hold, shadowStart](qreal progress) {
            const qreal fall = progress < hold ? 0 : (progress - hold) / (1 - hold);
            m_dropOffset = -height * (1 - fall);
            m_shadowOffset = shadowStart * (1 - fall);
            update();
        },
        [this] {
            // Landed: the shadow goes, and the pin bounces in its hole.
            m_dropOffset = 0;
            m_shadowOffset.reset();
            const QList<Image> &frames = pinBouncingAnimation();
            m_image = frames.first();
            update();
            m_bounce.start(
                kDropDuration,
                [this, &frames](qreal progress) {
                    // With seven frames, progress 0.5 gives index 3, the middle one, while 1.0
                    // would give 7 and is held at 6.
                    m_image = frames[std::min(qsizetype(progress * frames.size()), frames.size() - 1)];
                    update();
                },
                [this] {
                    m_image = pinImage();
                    m_isAnimating = false;
                    update();
                },
                QEasingCurve::Linear);
        },
        QEasingCurve::Linear);
}

const QList<Image> &KVQMapAnnotationView::pinBouncingAnimation() {
    // Runs through three pictures and back, starting and ending on the resting one, so nothing
    // jumps when the bounce hands over to pinImage().
    static const QList<Image> frames = [] {
        const Image down1 = lf_bundleImageNamed(u"maps/pindrop-down1.png"_s);
        const Image down2 = lf_bundleImageNamed(u"maps/pindrop-down2.png"_s);
        const Image down3 = lf_bundleImageNamed(u"maps/pindrop-down3.png"_s);
        return QList<Image>{pinImage(), down1, down2, down3, down2, down1, pinImage()};
    }();
    return frames;
}

// Puts the pin straight into its landed state without relying on the animations' end callbacks;
// clearing m_isAnimating lets taps open the bubble again.
void KVQMapAnnotationView::finalizeAppearanceForCanceledAnimation() {
    m_drop.stop();
    m_bounce.stop();
    m_dropOffset = 0;
    m_shadowOffset.reset();
    m_image = pinImage();
    m_isAnimating = false;
    update();
}

void KVQMapAnnotationView::draw(QPainter &painter) {
    // Painted before the translation, since the shadow travels on its own offset and not with the
    // pin.
    if (m_shadowOffset)
        pinShadowImage().paint(painter, QRectF(rect()).translated(*m_shadowOffset));
    painter.translate(0, m_dropOffset);
    // A bounce frame is shorter than the pin and stands on the pin's point.
    const qreal frameHeight =
        m_image.size().height() > 0 ? std::min<qreal>(m_image.size().height(), height()) : height();
    // The picture is 24 wide around x = 8, so it covers -4 to 20. A frame 30 high starts at 39 -
    // 30 = 9; a picture without height gets the full 39.
    m_image.paint(painter, QRectF(kPinPoint.x() - kTouchAreaSize.width() / 2.0, height() - frameHeight,
                                  kTouchAreaSize.width(), frameHeight));
}

KVQImageMapAnnotationView::KVQImageMapAnnotationView(std::shared_ptr<KVQImageMapAnnotation> annotation,
                                                     KVQMapScrollView *mapView,
                                                     std::weak_ptr<KVQMapDataSource> dataSource)
    : KVQMapAnnotationView(annotation, mapView, std::move(dataSource), mapView ? mapView->annotationLayer() : nullptr) {
    setObjectName(u"map_marker_view"_s);
    resize(kMarkerSide, kMarkerSide);
    // The base's touch area would lie over the marker and take the taps before it.
    delete m_touchArea;
    onTap(this, [this] { viewWasTapped(); });
    m_shouldAnimateIn = false;
    // The base constructor ran its own setMapAnnotation(), since virtual calls do not reach a
    // derived class during construction; this call sets the marker's picture and position.
    setMapAnnotation(std::move(annotation));
}

std::shared_ptr<KVQImageMapAnnotation> KVQImageMapAnnotationView::imageAnnotation() const {
    return std::dynamic_pointer_cast<KVQImageMapAnnotation>(m_mapAnnotation);
}

KVQMapScrollView *KVQImageMapAnnotationView::scrollView() const {
    return dynamic_cast<KVQMapScrollView *>(m_mapView);
}

QPointF KVQImageMapAnnotationView::coordinates() const {
    const auto annotation = imageAnnotation();
    return annotation ? annotation->coordinates : QPointF();
}

void KVQImageMapAnnotationView::setMapAnnotation(KVQMapAnnotationPtr annotation) {
    // The base stores the annotation first, because the picture and the position are both read
    // from it. Null gives the unfocused picture and the point (0, 0).
    KVQMapAnnotationView::setMapAnnotation(std::move(annotation));
    setMarkerImage();
    repositionWithAnnotationCoords(coordinates());
}

void KVQImageMapAnnotationView::setMarkerImage() {
    const auto annotation = imageAnnotation();
    m_image = markerImage(annotation && annotation->hasFocus);
    update();
}

void KVQImageMapAnnotationView::repositionWithAnnotationCoords(QPointF point) {
    const qreal scale = scrollView() ? scrollView()->zoomScale() : 1;
    // The point belongs to the unscaled plan, the widget's position to the scaled layer: (100, 50)
    // at zoom 0.5 is centred on (50, 25), so a marker of 20 without a centre offset moves to (40,
    // 15).
    const QPointF centre = point * scale;
    move(int(std::lround(centre.x() - width() / 2.0 - m_centerOffset.x())),
         int(std::lround(centre.y() - height() / 2.0 + m_centerOffset.y())));
}

void KVQImageMapAnnotationView::draw(QPainter &painter) {
    m_image.paint(painter, rect());
}

void KVQImageMapAnnotationView::showEvent(QShowEvent *event) {
    // Skips the direct base class, whose version can start the drop. The picture is chosen again
    // in case the focus changed while the marker was hidden.
    View::showEvent(event);
    setMarkerImage();
}

KVQMapCalloutView *KVQImageMapAnnotationView::createCalloutView() {
    const auto dataSource = m_dataSource.lock();
    const auto annotation = imageAnnotation();
    // A marker with focus has its lines retrieved around its own location. Either retrieval has to
    // run before makeCallout() reads the lines.
    if (dataSource && annotation && annotation->hasFocus) {
        const Location::Ptr focus = Location::findInDatabaseQueue(currentEventDatabaseQueue(), annotation->locationOid);
        dataSource->retrieveCalloutViewItemsForCurrentFilterWithFocusLocation(focus);
    } else if (dataSource) {
        dataSource->retrieveCalloutViewItemsForCurrentFilter();
    }
    KVQMapCalloutView *callout = makeCallout();
    const int width = KVQMapCalloutView::calloutWidth();
    const int height = callout->calloutHeight() - KVQMapCalloutView::kStemSize.height();
    const QSize stem = KVQMapCalloutView::kStemSize;
    const QPoint origin = pos();
    // The stem is centred a tenth of the way down the marker. For a marker at (40, 15) that centre
    // is (50, 17), and a stem 10 high runs from 12 to 22, over the marker's upper part.
    const QRectF stemRect(origin.x() + this->width() * 0.5 - stem.width() * 0.5,
                          origin.y() + this->height() * 0.1 - stem.height() * 0.5, stem.width(), stem.height());
    QRect frame(int(stemRect.center().x() - width * 0.5), int(stemRect.top() - height), width, height + stem.height());
    const QRect room = m_mapView ? m_mapView->visibleAnnotationBounds() : QRect();
    frame.translate(sidewaysShift(frame.left(), frame.right(), room.left(), room.right(), width), 0);
    callout->setGeometry(frame.translated(calloutLayerOffset()));
    callout->setCalloutViewStemOffsetX(stemRect.center().x() - frame.x());
    return callout;
}

} // namespace qh
