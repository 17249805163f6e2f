/*
 * Draws a street map from square tiles in the Web Mercator projection and keeps pins and their
 * callouts in place over it. The view's whole position is `m_center` and `m_zoom`; gestures, keys,
 * wheel and animation change these two, then call `placePins()` and `update()`. Painting asks the
 * tile source for each tile in sight and draws a grid cell where it gets null. The source looks in
 * memory, then on disk, then on the server, working in the background but changing its tables on
 * the main queue, and repaints the waiting views when a tile arrives or fails.
 */
#include "features/maps/GeoMapView.h"

#include "features/maps/KVQMapCalloutView.h"
#include "foundation/OutsideValues.h"
#include "kit/gestures/Gesture.h"
#include "kit/gestures/TwoFingers.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/NotificationCenter.h"
#include "platform/http/HttpTransfer.h"
#include "platform/http/Reachability.h"

#include <QCryptographicHash>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QtMath>

#include <cmath>

namespace qh {
namespace {

constexpr int kTileSide = 256;
// 24 MiB. A tile of 256 by 256 pixels at four bytes each takes 256 KiB, so about 96 of them fit.
constexpr qint64 kTileCacheBytes = 24ll << 20;
constexpr Seconds kMotionDuration{0.3};
constexpr int kKeyStep = 64;
const QColor kLand(0xf2efe9);
const QColor kGrid(0xe0dcd4);

// One key serves the memory cache, the waiting table and the failed table, so a tile can be
// followed from one to the next.
QString tileKey(int zoom, int column, int row) {
    return u"%1/%2/%3"_s.arg(zoom).arg(column).arg(row);
}

} // namespace

GeoTileSource::GeoTileSource(std::optional<QString> urlTemplate) : m_urlTemplate(std::move(urlTemplate)) {
    m_cache.setMaxCost(kTileCacheBytes);
    // Tiles that could not come offline are asked for again once the device is online.
    notifications().observe(kReachabilityStatusChanged, Owner(m_lifetime).onMainThread(), [this](const Notice &notice) {
        if (!notice.userInfo[kReachabilityIsOnlineKey].toBool())
            return;
        // The table is emptied, so that the repaint finds no recorded failure and `tile()` fetches
        // again. Views destroyed in the meantime have become null pointers and are skipped.
        for (const QList<QPointer<QWidget>> &views : std::exchange(m_failed, {})) {
            for (const QPointer<QWidget> &view : views) {
                if (view)
                    view->update();
            }
        }
    });
}

QString GeoTileSource::cachedPath(int zoom, int column, int row) const {
    // Each server's tiles in a folder of their own, named after its template.
    if (!m_urlTemplate)
        return {};
    // The hash turns a template full of slashes and braces into a plain folder name, and its first
    // 16 hex digits are used. Changing the hash or the file pattern would orphan the tiles already
    // on disk.
    const QByteArray server = QCryptographicHash::hash(m_urlTemplate->toUtf8(), QCryptographicHash::Sha1).toHex();
    return Home::cachesFolder() +
           u"/geo_tiles/%1/%2-%3-%4.png"_s.arg(QString::fromLatin1(server.left(16))).arg(zoom).arg(column).arg(row);
}

// Call it on the main thread, where the tables are changed. The cache owns the returned image and
// may delete it at a later insertion, so draw it at once and don't keep the pointer.
const QImage *GeoTileSource::tile(int zoom, int column, int row, QWidget *view) {
    const QString key = tileKey(zoom, column, row);
    if (const QImage *image = m_cache.object(key))
        return image;
    // A failed tile is not requested again at each repaint; the view is only noted, to be
    // repainted when the device comes online.
    if (const auto failed = m_failed.find(key); failed != m_failed.end()) {
        if (!failed->contains(view))
            failed->append(view);
        return nullptr;
    }
    // Must be read before the next line, because `operator[]` adds the missing entry. Several
    // views, or several repaints, thus share one request.
    const bool isNew = !m_waiting.contains(key);
    QList<QPointer<QWidget>> &waiting = m_waiting[key];
    if (!waiting.contains(view))
        waiting.append(view);
    if (isNew)
        fetch(key, zoom, column, row);
    return nullptr;
}

// Works on copies of the path, the template and the numbers, so that the background steps never
// touch the source itself, which may be gone by then. The path through disk or server has to end
// in `arrived`: otherwise the key would stay in `m_waiting`, the tile would not be asked for again
// and `isIdle()` would stay false.
void GeoTileSource::fetch(const QString &key, int zoom, int column, int row) {
    const QString path = cachedPath(zoom, column, row);
    const std::optional<QString> urlTemplate = m_urlTemplate;
    const auto arrived = [weak = weak_from_this(), key](std::shared_ptr<QImage> image) {
        // Back to the main queue, since the tables have no lock.
        mainQueue().async([weak, key, image] {
            const auto self = weak.lock();
            if (!self)
                return;
            const QList<QPointer<QWidget>> views = self->m_waiting.take(key);
            // On failure the views move to `m_failed` before they are repainted. That repaint
            // finds the key there and draws the grid, where otherwise it would start the same
            // request over and over.
            if (image->isNull())
                self->m_failed.insert(key, views);
            else
                self->m_cache.insert(key, new QImage(*image), image->sizeInBytes());
            for (const QPointer<QWidget> &view : views) {
                if (view)
                    view->update();
            }
        });
    };
    globalQueue().async([=] {
        // The copy on disk first; then the server, whose tile is kept for the next time.
        auto image = std::make_shared<QImage>(outside::pictureInFile(path));
        if (!image->isNull() || !urlTemplate)
            return arrived(image);
        QString url = *urlTemplate;
        // Zoom 3, column 4, row 2 turns `{z}/{x}/{y}` into `3/4/2`.
        url.replace(u"{z}"_s, QString::number(zoom))
            .replace(u"{x}"_s, QString::number(column))
            .replace(u"{y}"_s, QString::number(row));
        HttpTransfer::start({.url = url}, {.completion = [=](HttpResult result) {
                                // Decoding and writing are moved to the global queue, whichever
                                // thread the completion runs on.
                                globalQueue().async([=] {
                                    auto fetched = std::make_shared<QImage>();
                                    // Only a successful response that decodes as a picture is
                                    // written to disk. An error page sent as a success would
                                    // otherwise be stored as the tile.
                                    if (!result.error && result.response && result.response->isSuccess() &&
                                        !(*fetched = outside::picture(result.body)).isNull()) {
                                        makeFolder(QFileInfo(path).path());
                                        writeFileAtomically(path, result.body);
                                    }
                                    arrived(fetched);
                                });
                            }});
    });
}

GeoMapView::GeoMapView(QWidget *parent) : View(kLand, parent) {
    setObjectName(u"geo_map_view"_s);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    auto *pan = new PanGesture(this);
    pan->began.connect(this, [this] {
        m_motion.stop();
        m_dragStartCenter = worldPoint(m_center, m_zoom);
    });
    pan->moved.connect(this, [this, pan] {
        // The map follows the finger, so the centre goes the other way: dragging 30 points to the
        // right moves it 30 points west.
        const QPointF world = m_dragStartCenter - pan->translation();
        // `coordinateForPoint` adds the centre's world point and takes off the view's middle. Both
        // are undone here beforehand, so that what gets converted is exactly `world`.
        m_center = coordinateForPoint(world - worldPoint(m_center, m_zoom) + QRectF(rect()).center());
        placePins();
        update();
    });
    // A tap on the map itself closes the bubbles; pins take their own taps.
    onTap(this, [this] { removeAllAnnotationCallouts(); });
}

GeoMapView::~GeoMapView() = default;

void GeoMapView::setTileSource(std::shared_ptr<GeoTileSource> source) {
    m_tileSource = std::move(source);
    update();
}

// The world is a square of 256 · 2^zoom points, 2048 at zoom 3, with its origin in the north-west;
// latitude 0, longitude 0 then lies at (1024, 1024). Latitude is clamped to where that square
// ends, as the projection runs to infinity at the poles. Longitude is not clamped, so x may lie
// outside the square.
QPointF GeoMapView::worldPoint(GeoCoordinate coordinate, double zoom) const {
    const double side = kTileSide * std::exp2(zoom);
    const double latitude = qDegreesToRadians(std::clamp(coordinate.latitude, -85.0511, 85.0511));
    return {(coordinate.longitude + 180) / 360 * side,
            (1 - std::log(std::tan(latitude) + 1 / std::cos(latitude)) / M_PI) / 2 * side};
}

QPointF GeoMapView::pointForCoordinate(GeoCoordinate coordinate) const {
    return worldPoint(coordinate, m_zoom) - worldPoint(m_center, m_zoom) + QRectF(rect()).center();
}

GeoCoordinate GeoMapView::coordinateForPoint(QPointF point) const {
    return coordinateForWorldPoint(point - QRectF(rect()).center() + worldPoint(m_center, m_zoom), m_zoom);
}

// The inverse of `worldPoint`; both must be given the same zoom, or the result is a different
// place.
GeoCoordinate GeoMapView::coordinateForWorldPoint(QPointF world, double zoom) const {
    const double side = kTileSide * std::exp2(zoom);
    const double longitude = world.x() / side * 360 - 180;
    const double latitude = qRadiansToDegrees(std::atan(std::sinh(M_PI * (1 - 2 * world.y() / side))));
    return {latitude, longitude};
}

void GeoMapView::setCenterCoordinate(GeoCoordinate center, bool animated) {
    // A running animation would otherwise overwrite the new centre at its next step.
    m_motion.stop();
    if (!animated) {
        m_center = center;
        placePins();
        update();
        return;
    }
    // The start is captured once, because `m_center` itself changes at each step. Until the
    // animation ends, `centerCoordinate()` gives the place reached so far.
    const GeoCoordinate from = m_center;
    m_motion.start(kMotionDuration, [this, from, center](qreal progress) {
        m_center = {from.latitude + (center.latitude - from.latitude) * progress,
                    from.longitude + (center.longitude - from.longitude) * progress};
        placePins();
        update();
    });
}

void GeoMapView::setRegion(GeoCoordinate center, double latitudeSpan, double longitudeSpan) {
    // Before its first layout the view may have no size, and the logarithm of zero would be minus
    // infinity.
    const double across = std::max(1, width());
    const double down = std::max(1, height());
    // The zoom at which the span fills the width: 90 degrees across 1024 points give log2(360 ·
    // 1024 / (256 · 90)) = log2(16) = 4.
    const double byLongitude = std::log2(360 * across / (kTileSide * longitudeSpan));
    // The latitude's span, in the projection's own units at the centre.
    const double byLatitude =
        std::log2(360 * down / (kTileSide * latitudeSpan / std::cos(qDegreesToRadians(center.latitude))));
    // The smaller zoom shows more, so both spans fit. The zoom is set before the centre, whose
    // setter then places the pins and repaints for both changes.
    m_zoom = std::clamp(std::min(byLongitude, byLatitude), kMinimumZoom, kMaximumZoom);
    setCenterCoordinate(center);
}

double GeoMapView::longitudeSpan() const {
    return 360 * width() / (kTileSide * std::exp2(m_zoom));
}

void GeoMapView::setZoom(double zoom, std::optional<QPointF> anchor) {
    // The coordinate under the anchor stays there.
    const QPointF point = anchor.value_or(QRectF(rect()).center());
    // The coordinate is looked up while `m_zoom` still has its old value; `zoomKeeping` then
    // changes it.
    zoomKeeping(coordinateForPoint(point), point, zoom);
}

void GeoMapView::zoomKeeping(GeoCoordinate coordinate, QPointF point, double zoom) {
    // Clamped first, and the centre is worked out from the clamped value. At a zoom limit,
    // pinching further therefore doesn't make the map drift.
    m_zoom = std::clamp(zoom, kMinimumZoom, kMaximumZoom);
    m_center = coordinateForWorldPoint(worldPoint(coordinate, m_zoom) - point + QRectF(rect()).center(), m_zoom);
    placePins();
    update();
}

bool GeoMapView::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (handleTouch(static_cast<QTouchEvent *>(event)))
            return true;
        break;
    case QEvent::NativeGesture: {
        // A touchpad's pinch gives the change of scale since its last step.
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            m_motion.stop();
            // A step of 0.1 scales by 1.1 and adds log2(1.1), about 0.14, to the zoom. The lower
            // bound of 0.01 keeps the logarithm finite.
            setZoom(m_zoom + std::log2(std::max(0.01, 1 + gesture->value())), mapFromGlobal(gesture->globalPosition()));
            return true;
        }
        if (gesture->gestureType() == Qt::BeginNativeGesture || gesture->gestureType() == Qt::EndNativeGesture)
            return true;
        break;
    }
    default:
        break;
    }
    return View::event(event);
}

bool GeoMapView::handleTouch(QTouchEvent *event) {
    // A single finger is left to the ordinary handling, so that drags and taps still work. Once a
    // pinch has begun, its events stay here until it has ended.
    if (event->points().size() < 2 && !m_isPinching)
        return false;
    const std::optional<TwoFingers> fingers = twoFingersOf(*event);
    if (!fingers) {
        m_isPinching = false;
        return true;
    }
    const auto [middle, distance] = *fingers;
    // The first step only records where the pinch started. Later steps are measured from that
    // record and not from the previous step, so rounding errors don't add up.
    if (!m_isPinching) {
        m_motion.stop();
        m_isPinching = true;
        m_pinchStartZoom = m_zoom;
        m_pinchStartDistance = distance;
        m_pinchCoordinate = coordinateForPoint(middle);
    }
    // Twice the starting distance adds one zoom level, half of it takes one away.
    zoomKeeping(m_pinchCoordinate, middle, m_pinchStartZoom + std::log2(distance / m_pinchStartDistance));
    return true;
}

void GeoMapView::panWithAnimationForOffset(QPoint offset) {
    setCenterCoordinate(coordinateForPoint(QRectF(rect()).center() + offset), true);
}

void GeoMapView::addAnnotations(const QList<std::shared_ptr<KVQGeoMapAnnotation>> &annotations) {
    QList<KVQMapAnnotationView *> added;
    for (const auto &annotation : annotations) {
        // Without a `viewForAnnotation` callback, or when it returns null, the annotation gets no
        // pin.
        KVQMapAnnotationView *pin = viewForAnnotation ? viewForAnnotation(annotation) : nullptr;
        if (!pin)
            continue;
        pin->setParent(this);
        m_pins.append(pin);
        added.append(pin);
    }
    // Qt hides a widget when it gets a new parent. The pins are placed while still hidden, so none
    // appears in the wrong spot first.
    placePins();
    for (KVQMapAnnotationView *pin : added)
        pin->show();
    if (didAddAnnotationViews)
        didAddAnnotationViews(added);
}

void GeoMapView::removeAllAnnotations() {
    // `m_pins` is emptied before the loop, so nothing called from it finds a pin on its way out.
    // Hiding takes effect at once, while the deletion waits for the event loop.
    for (KVQMapAnnotationView *pin : std::exchange(m_pins, {})) {
        pin->removeCalloutView();
        pin->hide();
        pin->deleteLater();
    }
}

void GeoMapView::removeAllAnnotationCallouts() {
    for (KVQMapAnnotationView *pin : std::as_const(m_pins))
        pin->removeCalloutView();
}

// Has to run after each change of centre, zoom or size, since pins are child widgets that don't
// move with the painted map.
void GeoMapView::placePins() {
    for (KVQMapAnnotationView *pin : std::as_const(m_pins)) {
        const auto annotation = std::dynamic_pointer_cast<KVQGeoMapAnnotation>(pin->mapAnnotation());
        if (!annotation)
            continue;
        const QPointF point = pointForCoordinate({annotation->latitude, annotation->longitude});
        const QPoint before = pin->pos();
        // The offset shifts the pin's middle away from its coordinate. A pin of 20 by 30 with
        // offset (0, -15) at point (100, 100) has its middle at (100, 85) and its corner at (90,
        // 70), so its bottom edge touches the point.
        const QPoint centre = (point + QPointF(pin->centerOffset())).toPoint();
        pin->move(centre - QPoint(pin->width() / 2, pin->height() / 2));
        // The callout moves by the same distance as its pin and so keeps its place relative to it.
        if (KVQMapCalloutView *callout = pin->calloutView())
            callout->move(callout->pos() + pin->pos() - before);
    }
}

void GeoMapView::layoutSubviews() {
    placePins();
}

void GeoMapView::draw(QPainter &painter) {
    // Tiles exist for whole levels only, so the level below is drawn enlarged: zoom 3.5 uses level
    // 3 with sides of about 362 points.
    const int level = int(std::floor(m_zoom));
    const double scale = std::exp2(m_zoom - level);
    const double side = kTileSide * scale;
    // Where the world's north-west corner falls in the view; tile positions are counted from here.
    const QPointF origin = QRectF(rect()).center() - worldPoint(m_center, m_zoom);
    const int count = 1 << level;
    const int firstColumn = int(std::floor(-origin.x() / side)),
              lastColumn = int(std::floor((width() - origin.x()) / side));
    // Rows stop at the top and bottom of the world. Columns have no such limit, because the map
    // repeats to the east and west.
    const int firstRow = std::max(0, int(std::floor(-origin.y() / side)));
    const int lastRow = std::min(count - 1, int(std::floor((height() - origin.y()) / side)));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    bool isComplete = true;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            // Edges on whole points, shared with the neighbours, leave no seam between tiles.
            const QPointF corner(origin.x() + column * side, origin.y() + row * side);
            const QRectF target(QPointF(std::round(corner.x()), std::round(corner.y())),
                                QPointF(std::round(corner.x() + side), std::round(corner.y() + side)));
            // Maps a repeated column to the real one: with 8 columns, -1 becomes 7 and 8 becomes
            // 0. The count is added because `%` keeps the sign of a negative number.
            const int wrapped = ((column % count) + count) % count;
            const QImage *image = m_tileSource ? m_tileSource->tile(level, wrapped, row, this) : nullptr;
            if (image) {
                painter.drawImage(target, *image);
                continue;
            }
            // A plain grid where the street map has no tile.
            isComplete = false;
            painter.setPen(QPen(kGrid, 1));
            painter.drawRect(target);
        }
    }
    // Posted to the queue, so that listeners run after painting and not in the middle of it. It is
    // sent after each complete paint, so a listener may hear it many times.
    if (isComplete)
        mainQueue().async(this, [this] { didFinishRenderingMap.notify(); });
}

void GeoMapView::wheelEvent(QWheelEvent *event) {
    // An ordinary wheel notch reports 120, a quarter of a zoom level, and the place under the
    // pointer stays put.
    setZoom(m_zoom + event->angleDelta().y() / 480.0, event->position());
    event->accept();
}

void GeoMapView::mouseDoubleClickEvent(QMouseEvent *event) {
    setZoom(m_zoom + 1, event->position());
    event->accept();
}

void GeoMapView::keyPressEvent(QKeyEvent *event) {
    const QPointF middle = QRectF(rect()).center();
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is the shifted equals key, so zooming in works without Shift.
    case Qt::Key_Equal:
        setZoom(m_zoom + 1);
        break;
    case Qt::Key_Minus:
        setZoom(m_zoom - 1);
        break;
    case Qt::Key_Left:
        // The step is 64 points on screen at any zoom, so it covers less ground the closer the map
        // is.
        setCenterCoordinate(coordinateForPoint(middle - QPointF(kKeyStep, 0)));
        break;
    case Qt::Key_Right:
        setCenterCoordinate(coordinateForPoint(middle + QPointF(kKeyStep, 0)));
        break;
    case Qt::Key_Up:
        setCenterCoordinate(coordinateForPoint(middle - QPointF(0, kKeyStep)));
        break;
    case Qt::Key_Down:
        setCenterCoordinate(coordinateForPoint(middle + QPointF(0, kKeyStep)));
        break;
    default:
        return View::keyPressEvent(event);
    }
    event->accept();
}

KVQMapViewCache &KVQMapViewCache::sharedInstance() {
    static KVQMapViewCache cache;
    return cache;
}

// Each call needs a matching `finishUsingMapView()`. The pointer is a `QPointer`: if the map was
// destroyed along with a parent widget, it reads null and a new map is made.
void KVQMapViewCache::beginUsingMapView() {
    if (!m_mapView)
        m_mapView = new GeoMapView;
    ++m_usageCount;
}

void KVQMapViewCache::finishUsingMapView() {
    // The count is unsigned, and an extra call would wrap it round to a huge number.
    if (m_usageCount == 0)
        return;
    // The last user's call deletes the map, which also sets the `QPointer` to null; don't use a
    // pointer from `mapView()` after that.
    if (--m_usageCount == 0)
        delete m_mapView;
}

} // namespace qh
