// Panning and zooming a floor plan with its markers must cost little more than drawing its tiles alone, and the
// tiles held in memory must not grow with the plan.

#include "features/maps/KVQImageMapDataSource.h"
#include "features/maps/KVQMapScrollView.h"
#include "support/Ratio.h"
#include "support/model/TestEvent.h"
#include "support/sync/FloorPlans.h"

#include <QCoreApplication>
#include <QPainter>

#include <cstdio>

using namespace qh;

namespace {

constexpr int kMarkers = 200;
const QSize kPhone(390, 700);

/// A floor plan with its tiles on disk and markers spread over it.
void addPlan(const test::TestEvent &event, const QString &oid, QSize size, int markers) {
    test::insertFloorPlan(event, oid, size);
    test::writeFloorPlanTiles(event, oid, size, [](QImage &tile, int, int column, int row) {
        tile.fill(QColor::fromHsv((column * 37 + row * 11) % 360, 60, 230));
        QPainter painter(&tile);
        painter.drawRect(20, 20, 200, 200);
        painter.drawText(40, 120, u"%1 %2"_s.arg(column).arg(row));
    });
    for (int i = 0; i < markers; ++i) {
        const int x = 50 + (i * 7919) % (size.width() - 100), y = 50 + (i * 104729) % (size.height() - 100);
        event.insert("locations", {{"oid", u"%1-room-%2"_s.arg(oid).arg(i)},
                                   {"name", u"Room %1"_s.arg(i)},
                                   {"map_oid", oid},
                                   {"coordinates", u"{{%1,%2},{40,40}}"_s.arg(x).arg(y)}});
    }
}

/// A plan in a phone's window, moved by a fixed script of drags and zooms; each step paints a frame.
class ScriptedPlan {
public:
    ScriptedPlan(const QString &mapOid, bool withMarkers) {
        m_view.resize(kPhone);
        m_view.setupTiledMapImageWithMapOid(mapOid);
        m_view.setMaxMinZoomScalesForCurrentBounds();
        m_view.setZoomScale(0.5);
        if (withMarkers) {
            m_markers = KVQImageMapDataSource::make(&m_view, mapOid);
            m_markers->loadLocationsForFilter(KVQLocationsFilterAll, nullptr);
            m_view.setDataSource(m_markers);
            m_view.bulkAddAnnotationViewsWithAnimation(false);
        }
        m_view.show();
        m_frame = QImage(kPhone, QImage::Format_RGB32);
    }

    void step() {
        ++m_step;
        const int phase = m_step % 120;
        if (phase < 90) {
            const int direction = (m_step / 120) % 2 ? -1 : 1;
            m_view.setContentOffset(m_view.contentOffset() + QPoint(23, 17) * direction);
        } else {
            m_view.setZoomScale(phase < 105 ? m_view.zoomScale() * 1.04 : m_view.zoomScale() / 1.04,
                                QPointF(kPhone.width() / 2.0, kPhone.height() / 2.0));
        }
        QCoreApplication::processEvents();
        m_view.render(&m_frame);
    }

    bench::Workload workload() {
        return [this](benchmark::State &state) {
            for (auto _ : state)
                step();
        };
    }

private:
    KVQMapScrollView m_view;
    std::shared_ptr<KVQImageMapDataSource> m_markers;
    QImage m_frame;
    int m_step = 0;
};

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    const test::TestEvent event;
    addPlan(event, u"hall"_s, {4000, 3000}, kMarkers);
    addPlan(event, u"arena"_s, {12000, 9000}, 0);

    ScriptedPlan withMarkers(u"hall"_s, true);
    ScriptedPlan tilesAlone(u"hall"_s, false);
    // Every tile of the script decoded once before the timing.
    for (int i = 0; i < 480; ++i) {
        withMarkers.step();
        tilesAlone.step();
    }
    bench::reportRatio("map_pan", 1.5, withMarkers.workload(), tilesAlone.workload());

    // A plan nine times as large holds no more tiles in memory.
    ScriptedPlan large(u"arena"_s, false);
    for (int i = 0; i < 2000; ++i)
        large.step();
    const qint64 held = KVQMapTileCache::shared().heldBytes();
    if (held > KVQMapTileCache::kMaximumBytes) {
        std::fprintf(stderr, "The tiles of a large plan take %lld bytes.\n", static_cast<long long>(held));
        return 1;
    }
}
