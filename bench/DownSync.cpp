// Applying the service's reply, from its bytes on, must cost little more than writing the rows by hand.

#include "foundation/Json.h"
#include "model/schedule/Activity.h"
#include "support/Ratio.h"
#include "support/SessionDatabase.h"
#include "sync/down_sync/LFSyncController.h"

using namespace qh;

namespace {

using bench::SessionDatabase;

/// The rows of a revision that no run has written yet, so that every run really changes the file.
Value::Array changedRows() {
    // Both workloads draw on this one counter, so neither repeats a revision that the other has
    // already written.
    static int revision = 0;
    return SessionDatabase::rows(++revision);
}

// The workload holds the database by reference, so the database must outlive every run of it.
bench::Workload applyingTheReply(const SessionDatabase &sessions) {
    return [&sessions](benchmark::State &state) {
        const LFSyncController controller(sessions.queue(), false);
        for (auto _ : state) {
            state.PauseTiming();
            // Making the rows and turning them into JSON is the service's part, so it happens with
            // the clock stopped; parsing the bytes and storing the objects are timed.
            const QByteArray reply = *dataWithJsonObject(changedRows());
            state.ResumeTiming();

            const auto objects = controller.parseObjectsOfClass(Activity::entityClass(), jsonObject(reply).toArray());
            if (const MaybeError error = controller.persistObjects(objects).error)
                qFatal("%s", qPrintable(error->description()));
        }
    };
}

/// Each row's columns in the order of their names, as UTF-8; null for NULL.
QList<QByteArrayList> encoded(const Value::Array &rows) {
    QList<QByteArrayList> encodedRows;
    for (const Value &row : rows) {
        QByteArrayList &fields = encodedRows.emplaceBack();
        for (const Value &field : row.toObject())
            fields.append(field.isNull() ? QByteArray() : field.toText().toUtf8());
    }
    return encodedRows;
}

// Parameters are numbered by the column's place among all the keys, and oid keeps its number
// although SET leaves it out. Columns a, oid, z would give "SET a = ?1,z = ?3 WHERE oid = ?2". A
// row's fields can thus be bound straight through, provided that it has the same columns in the
// same order.
QString updateStatement() {
    const QStringList columns = Activity().fieldValues().keys();
    QStringList assignments;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i] != u"oid")
            assignments.append(u"%1 = ?%2"_s.arg(columns[i]).arg(i + 1));
    }
    return u"UPDATE activities SET %1 WHERE oid = ?%2"_s.arg(assignments.join(u',')).arg(columns.indexOf(u"oid") + 1);
}

// The null destructor tells SQLite not to copy the text, so the fields must stay alive and
// unchanged until the step is done. A null array binds NULL. BEGIN and COMMIT take no fields.
void run(const SessionDatabase::Statement &statement, const QByteArrayList &fields = {}) {
    int index = 0;
    for (const QByteArray &field : fields)
        sqlite3_bind_text(statement.get(), ++index, field.isNull() ? nullptr : field.data(), int(field.size()),
                          nullptr);
    if (sqlite3_step(statement.get()) != SQLITE_DONE)
        qFatal("%s", sqlite3_errmsg(sqlite3_db_handle(statement.get())));
    // A statement that has been stepped must be reset before it can be bound again for the next
    // row.
    sqlite3_reset(statement.get());
}

bench::Workload writingByHand(const SessionDatabase &sessions) {
    return [&sessions](benchmark::State &state) {
        const auto begin = sessions.prepare(u"BEGIN EXCLUSIVE"_s);
        const auto update = sessions.prepare(updateStatement());
        const auto commit = sessions.prepare(u"COMMIT"_s);
        for (auto _ : state) {
            state.PauseTiming();
            // The encoding is left out of the time, so this side pays only for binding and for
            // SQLite's own work.
            const QList<QByteArrayList> rows = encoded(changedRows());
            state.ResumeTiming();

            // One transaction for each batch of kSyncBatchSize rows; mid() cuts the last one
            // short. Were the size 100, 250 rows would make commits of 100, 100 and 50.
            for (qsizetype first = 0; first < rows.size(); first += kSyncBatchSize) {
                run(begin);
                for (const QByteArrayList &row : rows.mid(first, kSyncBatchSize))
                    run(update, row);
                run(commit);
            }
        }
    };
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    const SessionDatabase sessions;
    bench::reportRatio("down_sync", 1.5, applyingTheReply(sessions), writingByHand(sessions));
}
