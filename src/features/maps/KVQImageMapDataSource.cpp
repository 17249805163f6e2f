/*
 * Hands out marker widgets for the pins inside a rectangle of the plan and takes back those of
 * pins outside it. A refresh first sorts the markers already out into kept and removed, then gives
 * each uncovered pin a marker from the pool or a new one, and leaves both lists to be collected.
 * Collecting returns lists that are ready, or runs a refresh first when they were already taken. A
 * change of scroll view drops the lists and the pool.
 */
#include "features/maps/KVQImageMapDataSource.h"

#include "features/maps/KVQMapAnnotationView.h"
#include "features/maps/KVQMapCalloutView.h"
#include "features/maps/KVQMapScrollView.h"
#include "foundation/strings/Strings.h"
#include "platform/Log.h"

namespace qh {
namespace {

/// The platform's test: the minimum edges belong to the rectangle, the maximum edges do not.
bool containsPoint(const QRectF &rect, QPointF point) {
    // With edges at 0 and 100, x = 0 is inside and x = 100 is not, so a pin on the edge between
    // two adjoining rectangles belongs to one of them.
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

} // namespace

KVQImageMapDataSource::KVQImageMapDataSource(KVQMapScrollView *mapScrollView, QString mapOid)
    : KVQMapDataSource(std::move(mapOid), KVQMapTypeImage), m_mapScrollView(mapScrollView) {}

// Markers get weak_from_this() as their data source, which is empty unless a shared_ptr owns this
// object.
std::shared_ptr<KVQImageMapDataSource> KVQImageMapDataSource::make(KVQMapScrollView *mapScrollView,
                                                                   const MaybeText &mapOid) {
    return lf_hasText(mapOid) ? std::make_shared<KVQImageMapDataSource>(mapScrollView, *mapOid) : nullptr;
}

void KVQImageMapDataSource::setMapScrollView(KVQMapScrollView *mapScrollView) {
    if (mapScrollView == m_mapScrollView)
        return;
    m_mapScrollView = mapScrollView;
    m_annotationViewsInPrefetchRect.clear();
    m_annotationViewsRecycled.clear();
    m_updates = {};
    m_state = State::Taken;
    currentlyPresentedAnnotationView = nullptr;
}

// Drops the pending additions, which stand for the old pins, but leaves the removals to be
// collected.
void KVQImageMapDataSource::willReplaceAnnotations() {
    m_annotationViewsInPrefetchRect.clear();
    m_updates.annotationViewsToAdd.clear();
}

void KVQImageMapDataSource::setAnnotationViewsInPrefetchRect(QList<KVQImageMapAnnotationView *> views) {
    m_annotationViewsInPrefetchRect = std::move(views);
}

void KVQImageMapDataSource::refreshAnnotationViewsForRect(const QRectF &givenRect, bool) {
    m_state = State::Refreshing;
    const QRectF rect = givenRect.isNull() ? m_currentPrefetchRect : givenRect;
    m_updates = {};

    // Pins are told apart by location and point; a marker by its identity.
    KVQPlaceSet<QPointF> served;
    QList<KVQImageMapAnnotationView *> kept;
    for (KVQImageMapAnnotationView *view : std::as_const(m_annotationViewsInPrefetchRect)) {
        const auto annotation = view->imageAnnotation();
        if (annotation)
            served.insert(annotation->locationOid, annotation->coordinates);
        if (annotation && containsPoint(rect, annotation->coordinates)) {
            // The zoom may have changed since the marker was placed, and its position depends on
            // it.
            view->repositionWithAnnotationCoords(annotation->coordinates);
            kept.append(view);
        } else {
            prepareAnnotationViewForReuse(view);
            m_updates.annotationViewsToRemove.append(view);
        }
    }
    m_annotationViewsInPrefetchRect = kept;

    for (const KVQMapAnnotationPtr &pin : std::as_const(m_annotationsForCurrentFilter)) {
        // The cast is unchecked, so the pins of this source must be KVQImageMapAnnotation objects.
        const auto annotation = std::static_pointer_cast<KVQImageMapAnnotation>(pin);
        // The insertion fails for a place that a kept marker or an earlier pin already covers, so
        // two pins with equal location and point share one marker.
        if (!containsPoint(rect, annotation->coordinates) ||
            !served.insert(annotation->locationOid, annotation->coordinates))
            continue;
        KVQImageMapAnnotationView *view = dequeueAnnotationViewForAnnotation(annotation);
        m_annotationViewsInPrefetchRect.append(view);
        m_updates.annotationViewsToAdd.append(view);
    }
    // Views removed now enter the pool only now, so that no refresh hands one it has just removed to another pin.
    if (m_annotationViewsRecycled.size() <= kPoolLimit) {
        // The size is tested before the batch goes in: a pool of 50 that receives 30 grows to 80,
        // and above 50 a batch is deleted instead.
        m_annotationViewsRecycled.append(m_updates.annotationViewsToRemove);
    } else {
        for (KVQImageMapAnnotationView *view : std::as_const(m_updates.annotationViewsToRemove))
            view->deleteLater();
    }
    m_state = State::Ready;
    logVerbose("Recycled AnnotationViews count: %@", m_annotationViewsRecycled.size());
}

std::optional<KVQImageMapDataSource::Updates> KVQImageMapDataSource::incrementalAnnotationViewUpdates() {
    if (m_state == State::Refreshing)
        return std::nullopt;
    // Lists already taken would add and remove the same markers twice, so a new refresh replaces
    // them.
    if (m_state == State::Taken)
        refreshAnnotationViewsForRect(m_currentPrefetchRect, true);
    m_state = State::Taken;
    return m_updates;
}

// Returns the marker hidden in either case and leaves it out of the update lists, so showing it is
// up to the caller.
KVQImageMapAnnotationView *
KVQImageMapDataSource::annotationViewForAnnotation(const std::shared_ptr<KVQImageMapAnnotation> &annotation) {
    if (!annotation)
        return nullptr;
    for (KVQImageMapAnnotationView *view : std::as_const(m_annotationViewsInPrefetchRect)) {
        const auto own = view->imageAnnotation();
        if (own && own->isSamePlace(*annotation)) {
            view->hide();
            view->repositionWithAnnotationCoords(annotation->coordinates);
            return view;
        }
    }
    KVQImageMapAnnotationView *view = dequeueAnnotationViewForAnnotation(annotation);
    m_annotationViewsInPrefetchRect.append(view);
    return view;
}

KVQImageMapAnnotationView *
KVQImageMapDataSource::dequeueAnnotationViewForAnnotation(const std::shared_ptr<KVQImageMapAnnotation> &annotation) {
    KVQImageMapAnnotationView *view = nullptr;
    if (!m_annotationViewsRecycled.isEmpty()) {
        view = m_annotationViewsRecycled.takeLast();
        // Hidden before it takes the new pin, because setMapAnnotation() moves it at once.
        view->hide();
        view->setShouldAnimateIn(false);
        view->removeCalloutView();
        view->setMapAnnotation(annotation);
        logVerbose("Grabbing a recycled annotationView");
    } else {
        view = new KVQImageMapAnnotationView(annotation, m_mapScrollView, weak_from_this());
        view->setShouldAnimateIn(false);
        view->hide();
        ++m_madeCount;
        logVerbose("Having to alloc an annotationView");
    }
    return view;
}

void KVQImageMapDataSource::prepareAnnotationViewForReuse(KVQImageMapAnnotationView *view) {
    view->setMapAnnotation(nullptr);
}

} // namespace qh
