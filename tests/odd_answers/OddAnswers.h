#pragma once

#include "faults/Rounds.h"
#include "odd_answers/Changes.h"
#include "support/platform/FakeClock.h"
#include "support/platform/LocalServices.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <random>

namespace qh::test {

/// How long a reader may take before its wait counts as endless. Readers end in milliseconds here, and one of 10,000
/// rows in seconds; this only keeps a reader that never ends from holding up the run.
inline constexpr std::chrono::seconds kReaderLimit{120};

/// One route or subject that the app reads, with the reader that the app runs for it, and how to see what it keeps.
template <class Fixture>
struct Reader {
    QString name;
    QString path;        ///< Any part of the path of the route's requests.
    QString method = {}; ///< Theirs too, where requests of other methods share the path; empty for any.
    /// Each of the three below does nothing when not given. (Lambdas as their defaults would stop GCC 12.)
    std::function<void(Fixture &)> setUp;
    /// The real answer to change, taken again in each round once the services hold its change; by default the services'
    /// answer to the first request of the first read, sent again.
    std::function<Value(Fixture &)> answer = {};
    /// For a route whose address moves from read to read, as a download that goes on from where the last one ended:
    /// the address that the reader asks next, a path with its query or a whole URL. Each round's real answer is then
    /// the services' answer to it, asked as the first request was; the changes are still made of the first answer.
    std::function<QString(Fixture &)> nextAddress = {};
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
    /// Makes the app ask the route at its next read, before an odd answer. What it keeps is taken after this.
    std::function<void(Fixture &, int)> prompt;
    /// Checks what the app made of an odd answer once it has read it. The services answer well from then on.
    std::function<void(Fixture &, const Change &)> oddAnswerRead = {};
    /// For what comes by the broker: sends the changed answer in place of the services. Changes of status then do not
    /// apply.
    std::function<void(Fixture &, const QByteArray &)> deliver = {};
    bool paged = false;
    /// Whether the services act on the request whose answer comes odd, as for an upload, whose change the services
    /// then hold whatever the app makes of their answer. Otherwise they do not see the request.
    bool servicesAct = false;
    /// Whether each round's odd answer is made of the real answer as the services give it then; otherwise of the one
    /// taken at the start.
    bool freshAnswer = true;
    /// Whether the real answer is also tried with a Date header far ahead and far behind; not where the answer changed
    /// is not the one that the services give the reader.
    bool misdated = true;
    /// How many requests to the route one read may make.
    int requestBound = 12;
    /// In how many reads, once the services answer well again, what an odd answer held back must have arrived.
    int readBound = 1;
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

/// How many other changes a list of 10,000 rows takes as long as.
inline constexpr int kManyRowsWork = 8;

/// Into how many test cases a reader's changes are dealt: its parts, each in three, since each change takes three
/// rounds.
template <class Fixture>
int caseCount(const Reader<Fixture> &reader) {
    return 3 * reader.parts;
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
        for (int part = 0; part < caseCount(readers[reader]); ++part)
            all.push_back({reader, part});
    }
    return all;
}
template <class Fixture>
std::string nameOf(const std::vector<Reader<Fixture>> &readers, const Part &part) {
    const Reader<Fixture> &reader = readers[part.reader];
    return (reader.name + u"_part"_s + QString::number(part.part + 1)).toStdString();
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
        m_first = routeRequests().value(0);
        const Value answer = m_reader.changes ? Value() : realAnswer();
        ASSERT_TRUE(m_reader.changes || !answer.isNull()) << "no real answer";
        ASSERT_FALSE(m_fixture.HasFailure()) << "the real answer did not read well";

        QList<Change> changes;
        // With QUILLHAVEN_ODD_ROUNDS set, so many random changes of a few fields at once take the place of the table.
        const int rounds = Rounds::oddAnswers();
        if (m_reader.changes) {
            changes = m_reader.changes(m_fixture);
        } else if (rounds == 0) {
            changes = changesOf(answer, m_reader.paged, origin());
        } else {
            say("seed %llu, %d random changes\n", Rounds::seed(), rounds);
            std::mt19937_64 random(Rounds::seed() ^ qHash(m_reader.name));
            for (int round = 0; round < rounds; ++round)
                changes.append(randomChange(
                    answer, [&](int bound) { return int(random() % quint64(bound)); }, origin()));
        }
        QStringList skipped;
        int round = 0;
        // Each change goes to the case that has least to do so far. A list of 10,000 rows takes as long as many other
        // changes, and its case takes that many fewer, so that no case runs long.
        std::vector<int> work(std::size_t(caseCount(m_reader)), 0);
        for (const Change &change : std::as_const(changes)) {
            const auto lightest = std::ranges::min_element(work);
            *lightest += change.kind == kManyRows ? kManyRowsWork : 1;
            if (lightest - work.begin() != m_part)
                continue;
            if (change.date && (m_reader.deliver || !m_reader.misdated))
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

    QStringList storedNow() { return m_reader.stored ? m_reader.stored(m_fixture) : QStringList(); }

    /// The answer that the changes are made to, as the services give it now.
    Value realAnswer() const { return m_reader.answer ? m_reader.answer(m_fixture) : replyToFirst(); }

    /// The answer that a round's odd answer stands in for, as the services give it now that they hold its change.
    Value roundAnswer() const {
        return m_reader.nextAddress && !m_reader.answer ? replyTo(m_reader.nextAddress(m_fixture)) : realAnswer();
    }

    /// The services' answer to the first request that the reader made, sent again as it was.
    Value replyToFirst() const {
        if (m_first.path.isEmpty())
            return {};
        QUrlQuery query;
        const Value::Object fields = m_first.query.toObject();
        for (auto field = fields.begin(); field != fields.end(); ++field)
            query.addQueryItem(field.key(), field.value().toText());
        return replyTo(m_first.path + (query.isEmpty() ? QString() : u'?' + query.toString(QUrl::FullyEncoded)));
    }

    /// The services' answer to the target, asked with the method, body and headers of the reader's first request.
    Value replyTo(const QString &target) const {
        Value::Object headers = m_first.headers.toObject();
        for (const char *const transport : {"host", "content-length", "connection", "accept-encoding"})
            headers.remove(QString::fromLatin1(transport));
        const LocalServices::Reply reply = m_fixture.services.send(m_first.method, target, m_first.body, headers);
        EXPECT_EQ(reply.status / 100, 2) << target.toStdString();
        return reply.json;
    }

    /// The address that the changed answer answers, as the reader asked it the first time.
    Origin origin() const {
        const QList<LocalServices::Request> requests = routeRequests();
        if (requests.size() < m_reader.nth)
            return {};
        const LocalServices::Request &request = requests[m_reader.nth - 1];
        QUrlQuery query;
        const Value::Object fields = request.query.toObject();
        for (auto field = fields.begin(); field != fields.end(); ++field)
            query.addQueryItem(field.key(), field.value().toText());
        return {m_fixture.services.origin() + request.path +
                    (query.isEmpty() ? QString() : u'?' + query.toString(QUrl::FullyEncoded)),
                m_reader.path};
    }

    QList<LocalServices::Request> routeRequests() const {
        QList<LocalServices::Request> requests = m_fixture.services.requests(m_reader.path);
        if (!m_reader.method.isEmpty())
            requests.removeIf([&](const LocalServices::Request &request) { return request.method != m_reader.method; });
        return requests;
    }
    qsizetype requestCount() const { return routeRequests().size(); }

    /// Each change has three rounds: in the first two, a change made on the services, which the real answer would
    /// carry, must arrive although the odd answer stood in for that answer, first as the app runs on, then after its
    /// event's contexts are opened again, where the app keeps how far it has read; in the third, a change made after
    /// all that. Fixtures without the contexts of an event skip the second, and so does a list of 10,000 rows, whose
    /// reading takes long and whose marks are kept as those of every other change are.
    void tryChange(const Change &change, int round) {
        constexpr bool reopens = requires(Fixture &fixture) { fixture.reopenContexts(); };
        const int first = 3 * round - 2;
        standIn(change, first, false);
        if constexpr (reopens) {
            if (!m_fixture.HasFailure() && change.kind != kManyRows)
                standIn(change, first + 1, true);
        }
        if (m_fixture.HasFailure())
            return;
        m_reader.change(m_fixture, first + 2);
        aMinutePasses();
        m_fixture.services.clearRequests();
        m_reader.read(m_fixture);
        EXPECT_LE(requestCount(), m_reader.requestBound) << "a good answer was asked for again and again";
        EXPECT_TRUE(m_reader.arrived(m_fixture, first + 2)) << "a later change never arrived";
    }

    void aMinutePasses() {
        m_fixture.clock.advance(Seconds(60));
        m_fixture.services.advanceClock(60);
    }

    /// The odd answer in place of the one that would carry the round's change.
    void standIn(const Change &change, int round, bool reopen) {
        LocalServices &services = m_fixture.services;
        if (m_reader.prompt)
            m_reader.prompt(m_fixture, round);
        // The change is made a minute before the read, as the app reads what was changed since it last read.
        m_reader.change(m_fixture, round);
        aMinutePasses();
        // A change of fields is made to the answer that would carry the round's change, so that only the change stands
        // between the two; the services that act on the request hold what the app sends instead.
        const QByteArray body = change.edit && m_reader.freshAnswer && !m_reader.changes && !m_reader.servicesAct
                                    ? change.edit(roundAnswer())
                                    : change.body.value_or("");
        const QStringList before = storedNow();
        services.clearRequests();
        const LocalServices::Match match{.path = m_reader.path, .method = m_reader.method, .nth = m_reader.nth};
        if (m_reader.deliver)
            m_reader.deliver(m_fixture, body);
        else if (change.refusedPage)
            services.fail({.path = m_reader.path, .method = m_reader.method, .nth = *change.refusedPage},
                          change.status);
        else if (change.date)
            services.redate(match, *change.date);
        else if (m_reader.servicesAct && change.status / 100 == 2)
            services.replaceAnswer(match, body, change.status, m_reader.contentType);
        else
            services.answer(match, body, change.status, m_reader.contentType);
        m_reader.read(m_fixture);
        EXPECT_LE(requestCount(), m_reader.requestBound) << "the bad answer was asked for again and again";
        if (m_reader.oddAnswerRead)
            m_reader.oddAnswerRead(m_fixture, change);
        services.clearFaults();
        const QStringList after = storedNow();
        if (change.where == kWholeAnswer) {
            // Unless another request of the read brought the change already.
            EXPECT_TRUE(after == before || m_reader.arrived(m_fixture, round))
                << "a refused or empty answer changed what was kept: " << after.join(u" | "_s).left(300).toStdString();
        } else if (!change.date) {
            // A misdated answer is otherwise the real one, and brings the change.
            const QStringList kept = idsOf(after);
            for (const QString &id : idsOf(before))
                EXPECT_TRUE(kept.contains(id))
                    << id.toStdString() << " was lost; kept: " << kept.join(u' ').left(300).toStdString();
        }
        if constexpr (requires(Fixture &fixture) { fixture.reopenContexts(); }) {
            if (reopen)
                m_fixture.reopenContexts();
        }

        // The services answer well again a minute later.
        bool arrived = false;
        for (int read = 0; read < m_reader.readBound && !arrived; ++read) {
            aMinutePasses();
            services.clearRequests();
            m_reader.read(m_fixture);
            EXPECT_LE(requestCount(), m_reader.requestBound) << "a good answer was asked for again and again";
            arrived = m_reader.arrived(m_fixture, round);
        }
        EXPECT_TRUE(arrived) << "the change that the odd answer stood in for never arrived"
                             << (reopen ? ", after the event's contexts were opened again" : "");
    }

    Fixture &m_fixture;
    const Reader<Fixture> &m_reader;
    int m_part = 0;
    /// The reader's first request to the route, in its first read.
    LocalServices::Request m_first{};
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
