#pragma once

#include "features/maps/KVQMapDataSource.h"

#include <QRectF>

namespace qh {

class KVQImageMapAnnotationView;
class KVQMapScrollView;

/// A floor plan's data source, which also gives out the markers: only pins inside the scroll view's prefetch
/// rectangle have one, and markers that leave it wait in a small pool for the next pin.
class KVQImageMapDataSource : public KVQMapDataSource, public std::enable_shared_from_this<KVQImageMapDataSource> {
public:
    static constexpr int kPoolLimit = 50;

    KVQImageMapDataSource(KVQMapScrollView *mapScrollView, QString mapOid);
    /// Null for an oid without text.
    static std::shared_ptr<KVQImageMapDataSource> make(KVQMapScrollView *mapScrollView, const MaybeText &mapOid);

    /// The markers it gave out belong to the scroll view before, and go with it.
    void setMapScrollView(KVQMapScrollView *mapScrollView);
    KVQMapScrollView *mapScrollView() const { return m_mapScrollView; }

    /// Also forgets the markers it gave out; the scroll view has taken them down.

    /// Works out which markers the rectangle, in map points, gains and loses.
    void refreshAnnotationViewsForRect(const QRectF &rect, bool incremental);
    struct Updates {
        QList<KVQImageMapAnnotationView *> annotationViewsToAdd;
        QList<KVQImageMapAnnotationView *> annotationViewsToRemove;
    };
    /// The lists of the last refresh, once; nothing while a refresh runs.
    std::optional<Updates> incrementalAnnotationViewUpdates();

    /// The marker of the pin, given one when it has none.
    KVQImageMapAnnotationView *annotationViewForAnnotation(const std::shared_ptr<KVQImageMapAnnotation> &annotation);
    KVQImageMapAnnotationView *
    dequeueAnnotationViewForAnnotation(const std::shared_ptr<KVQImageMapAnnotation> &annotation);
    void prepareAnnotationViewForReuse(KVQImageMapAnnotationView *view);

    const QList<KVQImageMapAnnotationView *> &annotationViewsInPrefetchRect() const {
        return m_annotationViewsInPrefetchRect;
    }
    void setAnnotationViewsInPrefetchRect(QList<KVQImageMapAnnotationView *> views);
    qsizetype recycledCount() const { return m_annotationViewsRecycled.size(); }
    /// Markers made so far, for telling reuse from waste.
    int madeCount() const { return m_madeCount; }

protected:
    void willReplaceAnnotations() override;

private:
    enum class State { Refreshing = 0, Ready = 1, Taken = 2 };

    KVQMapScrollView *m_mapScrollView;
    State m_state = State::Taken;
    QRectF m_currentPrefetchRect;
    QList<KVQImageMapAnnotationView *> m_annotationViewsInPrefetchRect;
    Updates m_updates;
    QList<KVQImageMapAnnotationView *> m_annotationViewsRecycled;
    int m_madeCount = 0;
};

} // namespace qh
