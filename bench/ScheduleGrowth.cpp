// Opening the schedule to its first painted page must cost little more in a large programme than in a small one.

#include "features/schedule/screens/KVQScheduleController.h"
#include "features/schedule/screens/KVQScheduleTabBarController.h"
#include "support/Ratio.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"

#include <cstdio>

using namespace qh;

namespace {

// Sessions are dealt out over these by remainder, so each day, track and room gets an even share
// whatever the programme's size.
constexpr int kDays = 3;
constexpr int kTracks = 12;
constexpr int kRooms = 40;

/// A programme of three days, each session with a track, a room, two presenters and three tags.
void addProgramme(const KVQDatabaseQueue &queue, int sessions) {
    // One transaction for all the rows, as SQLite would otherwise commit each insert by itself,
    // which is far slower with thousands of sessions.
    queue.inTransaction([&](KVQDatabase &db, bool &) {
        for (int track = 0; track < kTracks; ++track)
            db.executeUpdate(u"INSERT INTO tracks (oid, name, color) VALUES (:oid, :name, '40,120,200')"_s,
                             {{"oid", u"t%1"_s.arg(track)}, {"name", u"Track %1"_s.arg(track)}});
        for (int room = 0; room < kRooms; ++room)
            db.executeUpdate(u"INSERT INTO locations (oid, name) VALUES (:oid, :name)"_s,
                             {{"oid", u"l%1"_s.arg(room)}, {"name", u"Room %1"_s.arg(room)}});
        // Session tags are picked modulo 30 below, so this count and that divisor must agree.
        for (int tag = 0; tag < 30; ++tag)
            db.executeUpdate(u"INSERT INTO tags (oid, name) VALUES (:oid, :name)"_s,
                             {{"oid", u"g%1"_s.arg(tag)}, {"name", u"Tag %1"_s.arg(tag)}});
        for (int index = 0; index < sessions; ++index) {
            const QString oid = u"s%1"_s.arg(index);
            // Days alternate from one session to the next, and the slot moves on by a quarter of
            // an hour after every three. Session 125 falls on day 125 % 3 = 2, 3 May, in slot 41 %
            // 40 = 1, at 08:15. The last slot, 39, starts at 17:45, so no session runs past
            // midnight.
            const int slot = index / kDays % 40;
            const QDateTime start =
                QDateTime(QDate(2016, 5, 1 + index % kDays), QTime(8, 0), Qt::UTC).addSecs(slot * 15 * 60);
            db.executeUpdate(u"INSERT INTO activities (oid, name, start_datetime, end_datetime, track_oid, "
                             "location_oid) VALUES (:oid, :name, :start, :end, :track, :room)"_s,
                             {{"oid", oid},
                              {"name", u"Session %1 on the craft of things"_s.arg(index)},
                              {"start", start.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s)},
                              {"end", start.addSecs(45 * 60).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s)},
                              {"track", u"t%1"_s.arg(index % kTracks)},
                              {"room", u"l%1"_s.arg(index % kRooms)}});
            // Neighbouring sessions share a person: session 0 has p0 and p1, session 1 has p1 and
            // p2.
            for (int presenter = 0; presenter < 2; ++presenter)
                db.executeUpdate(u"INSERT INTO presenters (oid, activity_oid, person_oid) VALUES (:oid, :a, :p)"_s,
                                 {{"oid", u"%1-p%2"_s.arg(oid).arg(presenter)},
                                  {"a", oid},
                                  {"p", u"p%1"_s.arg((index + presenter) % 500)}});
            // Steps of 7 modulo 30 keep a session's three tags distinct: session 20 gets g20, g27
            // and g4.
            for (int tag = 0; tag < 3; ++tag)
                db.executeUpdate(
                    u"INSERT INTO taggings (oid, entity_table_name, entity_record_oid, tag_oid) "
                    "VALUES (:oid, 'activities', :a, :t)"_s,
                    {{"oid", u"%1-g%2"_s.arg(oid).arg(tag)}, {"a", oid}, {"t", u"g%1"_s.arg((index + tag * 7) % 30)}});
        }
    });
}

class Programme : public test::ScreenDriver {
public:
    // The size goes into the event's oid, so that the two programmes, alive at the same time, have
    // different events.
    explicit Programme(int sessions) : m_event({{"oid", u"event-%1"_s.arg(sessions)}}) {
        addProgramme(m_event.database, sessions);
    }

    /// Rows in the first page of the middle day.
    qsizetype openSchedule() {
        // Selected anew on each opening, because the large and the small programme take turns in
        // one process.
        Event::setSelectedEvent(m_event.event);
        const auto screen =
            std::make_shared<KVQScheduleTabBarController>(m_event.event, KVQScheduleTabBarController::Tab::Sessions);
        // 2 May is the day of the sessions with index % 3 == 1: 67 of the small programme's 200.
        screen->setQueryParams({{"dayFilter", "2016-05-02"}});
        show(screen);
        qsizetype rows = 0;
        // The list may not exist yet when first asked, which counts as no rows. The wait ends with
        // the first rows to arrive, and rows keeps their number.
        const bool isShown = test::waitUntil([&] {
            const auto &list = screen->selectedTab().listController();
            rows = list ? list->dataSourceContainer().items<KVQScheduleListItemViewModel>().size() : 0;
            return rows > 0;
        });
        // Paints at once instead of queueing an update, so that the painting falls within the
        // measured time.
        window().repaint();
        // Puts an empty screen in its place, so that the next opening starts without a schedule on
        // show.
        show(std::make_shared<ViewController>());
        return isShown ? rows : 0;
    }

private:
    test::TestEvent m_event;
};

bench::Workload opening(Programme &programme) {
    return [&programme](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(programme.openSchedule());
    };
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    Programme large(5000);
    Programme small(200);
    // Guards against timing an empty or nearly empty list, and opens each programme once before
    // the measurement. The small limit of 60 sits just under the 67 sessions of its middle day.
    if (large.openSchedule() < 100 || small.openSchedule() < 60) {
        std::fputs("The schedule showed too few rows to be worth timing.\n", stderr);
        return 1;
    }
    bench::reportRatio("schedule_growth", 2, opening(large), opening(small));
}
