#pragma once

#include "faults/Rounds.h"
#include "odd_answers/Changes.h"
#include "support/platform/FakeClock.h"
#include "support/platform/LocalServices.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <random>

namespace qh::test {

/// How long a reader may take before its wait counts as endless. Readers end in milliseconds here; this only keeps a
/// reader that never ends from holding up the run.
inline constexpr std::chrono::seconds kReaderLimit{20};

/// One route or subject that the app reads, with the reader that the app runs for it, and how to see what it keeps.
template <class Fixture>
struct Reader {
    QString name;
    QString path;        ///< Any part of the path of the route's requests.
    QString method = {}; ///< Theirs too, where requests of other methods share the path; empty for any.
    /// Each of the three below does nothing when not given. (Lambdas as their defaults would stop GCC 12.)
    std::function<void(Fixture &)> setUp;
    /// The real answer to change; by default the services' answer to the first request of the first read.
    std::function<Value(Fixture &)> answer = {};
    /// For an answer that is no JSON: the changes to try, in place of those of `answer`, and their content type.
    std::function<QList<Change>(Fixture &)> changes = {};
    QString contentType = {};
    /// Runs the app's reader until it ends.
    std::function<void(Fixture &)> read;
    /// What the app keeps from the route, a row a line, each starting with its id and a tab.
    std::function<QStringList(Fixture &)> stored;
    /// Changes something on the services that the route brings, and tells whether it has arrived.
    std::function<void(Fixture &, int)> change;
    std::function<bool(Fixture &, int)> arrived;
    /// Makes the app ask the route at its next read. What it keeps is taken after this.
    std::function<void(Fixture &, int)> prompt;
    /// For what comes by the broker: sends the changed answer in place of the services. Changes of status then do not
    /// apply.
    std::function<void(Fixture &, const QByteArray &)> deliver = {};
    bool paged = false;
    /// How many requests to the route one read may make.
    int requestBound = 12;
    /// Which request of a read, counted from 1, has the changed answer, for a route whose read asks its path more
    /// than once.
    int nth = 1;
    /// Into how many test cases, each a process of its own, the changes are dealt, so that none runs long.
    int parts = 1;
};

/// Prints a line of the run and sends it out at once: a run that is stopped, or ended by a sanitizer's report, then
/// still shows its seed and the change it was trying.
[[gnu::format(printf, 1, 2)]] inline void say(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fflush(stdout);
}

/// Each part of each reader, as a test case's parameter.
struct Part {
    int reader = 0;
    int part = 0;
};

/// Every part of every reader of the list, and the test case's name of each.
template <class Fixture>
std::vector<Part> partsOf(const std::vector<Reader<Fixture>> &readers) {
    std::vector<Part> all;
    for (int reader = 0; reader < int(readers.size()); ++reader) {
        for (int part = 0; part < readers[reader].parts; ++part)
            all.push_back({reader, part});
    }
    return all;
}
template <class Fixture>
std::string nameOf(const std::vector<Reader<Fixture>> &readers, const Part &part) {
    const Reader<Fixture> &reader = readers[part.reader];
    return (reader.parts == 1 ? reader.name : reader.name + u"_part"_s + QString::number(part.part + 1)).toStdString();
}

/// Runs each change of a reader's real answer through it, in a fresh state each round's later change builds on.
/// `Fixture` gives `services`, `clock` and what the reader's functions use.
template <class Fixture>
class AnswerRounds {
public:
    AnswerRounds(Fixture &fixture, const std::vector<Reader<Fixture>> &readers, const Part &part)
        : m_fixture(fixture), m_reader(readers[part.reader]), m_part(part.part) {}

    void run() {
        LocalServices &services = m_fixture.services;
        if (m_reader.setUp)
            m_reader.setUp(m_fixture);
        services.clearRequests();
        m_reader.read(m_fixture);
        const Value answer = m_reader.changes ? Value() : m_reader.answer ? m_reader.answer(m_fixture) : replyToFirst();
        ASSERT_TRUE(m_reader.changes || !answer.isNull()) << "no real answer";
        ASSERT_FALSE(m_fixture.HasFailure()) << "the real answer did not read well";

        QList<Change> changes;
        // With QUILLHAVEN_ODD_ROUNDS set, so many random changes of a few fields at once take the place of the table.
        const int rounds = Rounds::oddAnswers();
        if (m_reader.changes) {
            changes = m_reader.changes(m_fixture);
        } else if (rounds == 0) {
            changes = changesOf(answer, m_reader.paged);
        } else {
            say("seed %llu, %d random changes\n", Rounds::seed(), rounds);
            std::mt19937_64 random(Rounds::seed() ^ qHash(m_reader.name));
            for (int round = 0; round < rounds; ++round)
                changes.append(randomChange(answer, [&](int bound) { return int(random() % quint64(bound)); }));
        }
        QStringList skipped;
        int round = 0;
        for (qsizetype index = 0; index < changes.size(); ++index) {
            const Change &change = changes[index];
            if (index % m_reader.parts != m_part)
                continue;
            if (m_reader.deliver && (change.status != 200 || change.refusedPage))
                continue;
            if (isKnownFault(m_reader.name, change)) {
                skipped.append(change.name());
                continue;
            }
            SCOPED_TRACE((m_reader.name + u' ' + change.name()).toStdString());
            say("  %d: %s\n", round + 1, qPrintable(change.name()));
            tryChange(change, ++round);
            // What a failed change left behind would fail the changes after it too.
            if (m_fixture.HasFailure()) {
                say("  failed: \"%s %s\",\n", qPrintable(m_reader.name), qPrintable(change.name()));
                break;
            }
        }
        say("%s: %d changes tried, %lld known faults left out\n", qPrintable(m_reader.name), round,
            qlonglong(skipped.size()));
        for (const QString &name : skipped)
            say("  left out: %s\n", qPrintable(name));
    }

private:
    static QStringList idsOf(const QStringList &rows) {
        QStringList ids;
        for (const QString &row : rows)
            ids.append(row.section(u'\t', 0, 0));
        ids.removeDuplicates();
        ids.sort();
        return ids;
    }

    /// The services' answer to the first request that the reader made, sent again as it was.
    QStringList storedNow() { return m_reader.stored ? m_reader.stored(m_fixture) : QStringList(); }

    Value replyToFirst() const {
        const QList<LocalServices::Request> requests = routeRequests();
        if (requests.isEmpty())
            return {};
        const LocalServices::Request &first = requests.first();
        QUrlQuery query;
        const Value::Object fields = first.query.toObject();
        for (auto field = fields.begin(); field != fields.end(); ++field)
            query.addQueryItem(field.key(), field.value().toText());
        Value::Object headers = first.headers.toObject();
        for (const char *const transport : {"host", "content-length", "connection", "accept-encoding"})
            headers.remove(QString::fromLatin1(transport));
        const QString target = first.path + (query.isEmpty() ? QString() : u'?' + query.toString(QUrl::FullyEncoded));
        const LocalServices::Reply reply = m_fixture.services.send(first.method, target, first.body, headers);
        EXPECT_EQ(reply.status / 100, 2) << target.toStdString();
        return reply.json;
    }

    QList<LocalServices::Request> routeRequests() const {
        QList<LocalServices::Request> requests = m_fixture.services.requests(m_reader.path);
        if (!m_reader.method.isEmpty())
            requests.removeIf([&](const LocalServices::Request &request) { return request.method != m_reader.method; });
        return requests;
    }
    qsizetype requestCount() const { return routeRequests().size(); }

    void tryChange(const Change &change, int round) {
        LocalServices &services = m_fixture.services;
        if (m_reader.prompt)
            m_reader.prompt(m_fixture, round);
        const QStringList before = storedNow();
        services.clearRequests();
        if (m_reader.deliver)
            m_reader.deliver(m_fixture, *change.body);
        else if (change.refusedPage)
            services.fail({.path = m_reader.path, .method = m_reader.method, .nth = *change.refusedPage},
                          change.status);
        else
            services.answer({.path = m_reader.path, .method = m_reader.method, .nth = m_reader.nth}, *change.body,
                            change.status, m_reader.contentType);
        m_reader.read(m_fixture);
        EXPECT_LE(requestCount(), m_reader.requestBound) << "the bad answer was asked for again and again";
        services.clearFaults();
        const QStringList after = storedNow();
        if (change.where == kWholeAnswer) {
            EXPECT_EQ(after, before) << "a refused or empty answer changed what was kept";
        } else {
            const QStringList kept = idsOf(after);
            for (const QString &id : idsOf(before))
                EXPECT_TRUE(kept.contains(id))
                    << id.toStdString() << " was lost; kept: " << kept.join(u' ').left(300).toStdString();
        }

        // A minute later a change is made on the services, and the app reads again a minute after that, when the
        // services answer well again.
        const auto aMinutePasses = [&] {
            m_fixture.clock.advance(Seconds(60));
            services.advanceClock(60);
        };
        aMinutePasses();
        m_reader.change(m_fixture, round);
        aMinutePasses();
        services.clearRequests();
        m_reader.read(m_fixture);
        EXPECT_LE(requestCount(), m_reader.requestBound) << "a good answer was asked for again and again";
        EXPECT_TRUE(m_reader.arrived(m_fixture, round)) << "the later change never arrived";
    }

    Fixture &m_fixture;
    const Reader<Fixture> &m_reader;
    int m_part = 0;
};

} // namespace qh::test

/// A fixture's table: one test for each part of each of its routes, named after the route, as `Routes/<Fixture>.…`.
#define QUILLHAVEN_ROUTE_TABLE(Fixture, routes)                                                                        \
    TEST_P(Fixture, OddAnswersLeaveWhatWasKeptAndLetLaterChangesArrive) {                                              \
        ::qh::test::AnswerRounds<Fixture>(*this, routes(), GetParam()).run();                                          \
    }                                                                                                                  \
    INSTANTIATE_TEST_SUITE_P(                                                                                          \
        Routes, Fixture, testing::ValuesIn(::qh::test::partsOf(routes())),                                             \
        [](const testing::TestParamInfo<::qh::test::Part> &info) { return ::qh::test::nameOf(routes(), info.param); })
