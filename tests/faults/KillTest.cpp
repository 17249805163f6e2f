#include "faults/Rounds.h"
#include "platform/Files.h"
#include "support/platform/Broker.h"
#include "support/platform/LocalServices.h"
#include "support/platform/Printers.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <sys/prctl.h>

#include <chrono>
#include <csignal>
#include <random>

namespace qh::test {
namespace {

using namespace std::chrono;

/// A run of the helper program that the fault tests start and kill.
struct ChildRun {
    QStringList lines;
    /// From "begin <task>" to "end <task>", when both came.
    std::optional<milliseconds> taskTime;
    bool wasKilled = false;
    milliseconds runTime{};
    /// When each line first came, from the start.
    QHash<QString, milliseconds> times;

    bool has(const QString &line) const { return lines.contains(line); }
    /// What it said, less its bookmarks.
    std::string story() const {
        QStringList told = lines;
        told.removeIf([](const QString &line) { return line.startsWith(u"committed "); });
        return told.join(u" | ").toStdString();
    }
    QStringList after(const QString &word) const {
        QStringList found;
        for (const QString &line : lines) {
            if (line.startsWith(word + u' '))
                found.append(line.mid(word.size() + 1));
        }
        return found;
    }
};

/// When to kill a run: that long after it said a line, so that a slow start under load moves the moment along.
struct Kill {
    QString after;
    milliseconds delay{};
};

/// Kills the app at seeded moments of a task, starts it again as a person would, and checks that every database is
/// whole and that no bookmark it had stored is gone.
class AppProcesses : public testing::Test {
protected:
    /// Against services that serve chat over the broker whose folder this is, when one is given.
    explicit AppProcesses(std::optional<QString> brokerFolder = {})
        : services({.sessions = 200, .brokerFolder = std::move(brokerFolder)}) {
        std::printf("seed %llu, %d kills\n", Rounds::seed(), Rounds::kills());
    }

    /// Runs the task in the home, and kills it when asked to.
    ChildRun run(const QString &home, const QString &task, const std::optional<Kill> &kill = {},
                 const QStringList &extra = {}) {
        QProcess child;
        child.setProgram(QCoreApplication::applicationDirPath() + "/faults_child");
        // Each run bookmarks sessions from further on, so that most of its bookmarks are new.
        const QString firstSession = QString::number(m_runs++ * 10);
        child.setArguments(QStringList{home, services.origin(), task, eventName, firstSession} + extra);
        child.setProcessEnvironment(environment);
        child.setStandardErrorFile(m_logs.filePath("stderr.txt"), QIODevice::Append);
        child.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        child.start();
        EXPECT_TRUE(child.waitForStarted());

        ChildRun outcome;
        QElapsedTimer clock;
        clock.start();
        std::optional<qint64> began;
        std::optional<qint64> killAt;
        const auto readLines = [&] {
            while (child.canReadLine()) {
                const QString line = QString::fromUtf8(child.readLine()).trimmed();
                if (!line.startsWith(u"fault: "))
                    continue;
                m_output += line + u'\n';
                outcome.lines.append(line.mid(7));
                if (!outcome.times.contains(outcome.lines.last()))
                    outcome.times.insert(outcome.lines.last(), milliseconds(clock.elapsed()));
                if (outcome.lines.last() == "begin " + task)
                    began = clock.elapsed();
                if (kill && !killAt && outcome.lines.last() == kill->after)
                    killAt = clock.elapsed() + kill->delay.count();
                if (outcome.lines.last() == "end " + task && began)
                    outcome.taskTime = milliseconds(clock.elapsed() - *began);
            }
        };
        while (child.state() != QProcess::NotRunning) {
            qint64 wait = 10;
            if (killAt) {
                wait = std::clamp<qint64>(*killAt - clock.elapsed(), 0, 10);
                if (wait == 0) {
                    child.kill();
                    outcome.wasKilled = true;
                    break;
                }
            }
            child.waitForReadyRead(int(wait));
            readLines();
            if (clock.elapsed() > duration_cast<milliseconds>(2min).count()) {
                ADD_FAILURE() << task.toStdString() << " hangs after " << outcome.story();
                child.kill();
                break;
            }
        }
        child.waitForFinished();
        readLines();
        outcome.runTime = milliseconds(clock.elapsed());
        outcome.wasKilled = outcome.wasKilled && !outcome.has("done");
        // A run that ended on its own without saying so tells how it ended.
        if (!outcome.wasKilled && child.exitStatus() == QProcess::CrashExit)
            outcome.lines.append(u"crashed"_s);
        else if (!outcome.wasKilled && child.exitCode() != 0)
            outcome.lines.append(u"exit %1"_s.arg(child.exitCode()));
        for (const QString &session : outcome.after("committed"))
            m_committed.insert(session);
        return outcome;
    }

    /// The stretch of a run in which the work happens: from the line that starts it to the task's end.
    struct Window {
        QString task;
        QString opening;
        milliseconds from{};
        milliseconds to{};
    };

    /// Runs the task once whole, and answers when its work happened.
    Window timeWhole(const QString &home, const QString &task, const QString &opening, const QStringList &extra = {}) {
        const ChildRun whole = run(home, task, {}, extra);
        EXPECT_TRUE(whole.has("done")) << whole.story();
        EXPECT_TRUE(whole.times.contains(opening) && whole.times.contains("end " + task)) << whole.story();
        return {task, opening, whole.times.value(opening), std::max(whole.times.value("end " + task), 1ms)};
    }

    /// Somewhere within the work of the task, as long after its opening line as the whole run took.
    Kill someMoment(const Window &window) {
        const qint64 stretch = std::max<qint64>(window.to.count() - window.from.count(), 1);
        return {window.opening, milliseconds(std::uniform_int_distribution<qint64>(0, stretch)(m_random))};
    }

    /// Runs the task in `home()` with `extra()`, killed at the moment. A run quicker than the measured one may end
    /// before its moment: then the task runs again, in `home()` again, sooner each time and at last on its opening line
    /// itself, so that the kill lands whatever the machine's speed.
    ChildRun runKilled(
        const std::function<QString()> &home, const QString &task, Kill kill,
        const std::function<QStringList()> &extra = [] { return QStringList(); }) {
        ChildRun killed = run(home(), task, kill, extra());
        while (!killed.wasKilled && kill.delay > 0ms) {
            kill.delay /= 2;
            killed = run(home(), task, kill, extra());
        }
        return killed;
    }

    /// Counts the kills, and those that came while the work ran.
    void count(const ChildRun &killed, const Window &window) {
        m_kills += killed.wasKilled;
        m_killsInTask += killed.wasKilled && killed.has(window.opening) && !killed.has("end " + window.task);
    }
    void report(const Window &window) {
        std::printf("%s: %d kills, %d of them between \"%s\" and its end, %lld to %lld ms after the start\n",
                    qUtf8Printable(window.task), m_kills, m_killsInTask, qUtf8Printable(window.opening),
                    static_cast<long long>(window.from.count()), static_cast<long long>(window.to.count()));
        EXPECT_GT(m_kills, 0);
    }

    /// Starts the app again, and fails the test unless it reaches the guide with whole databases and every stored
    /// bookmark.
    void expectWholeAfterRestart(const QString &home, int round) {
        SCOPED_TRACE(u"seed %1, round %2"_s.arg(Rounds::seed()).arg(round).toStdString());
        const ChildRun next = run(home, u"check"_s);
        ASSERT_TRUE(next.has("done")) << next.story();
        const QStringList integrity = next.after("integrity");
        EXPECT_GE(integrity.size(), 3) << integrity.join(" | ").toStdString();
        for (const QString &file : integrity)
            EXPECT_TRUE(file.endsWith(u" ok")) << file.toStdString();
        const QStringList bookmarks = next.after("bookmark");
        for (const QString &session : m_committed)
            EXPECT_TRUE(bookmarks.contains(session)) << session.toStdString() << " was stored and is gone";
        for (const QString &players : next.after("game players"))
            EXPECT_EQ(players, u"1"_s) << "the game should have exactly one player";
        for (const QString &unsent : next.after("game unsent"))
            EXPECT_EQ(unsent, u"0"_s) << "the game's actions were not sent at the next start";
    }

    QString newHome() {
        m_homes.push_back(std::make_unique<QTemporaryDir>());
        return m_homes.back()->path();
    }

    /// Adds rows, changes and deletes some, so that a down-sync has work.
    void changeContent(int round) {
        Value::Array rows;
        for (int i = 1; i <= 100; ++i)
            rows.append(Value::Object{{"oid", u"late-%1-%2"_s.arg(round).arg(i)}, {"name", "Late addition"}});
        services.putRows("activities", rows);
        services.putRow("organizations", {{"oid", "org-1"}, {"organization_name", u"Renamed %1"_s.arg(round)}});
        services.deleteRows("activities", {u"late-%1-1"_s.arg(round - 1)});
    }

    /// A sync task in a home where the event is installed, killed in every round after a first whole run.
    void killDuring(
        const QString &task, const QString &opening, const std::function<void(int)> &prepare,
        const std::function<QStringList()> &extra = [] { return QStringList(); }) {
        const QString home = newHome();
        ASSERT_TRUE(run(home, u"install"_s).has("done"));
        prepare(0);
        const Window window = timeWhole(home, task, opening, extra());
        for (int round = 1; round <= Rounds::kills(); ++round) {
            const auto prepared = [&] {
                prepare(round);
                return home;
            };
            count(runKilled(prepared, task, someMoment(window), extra), window);
            expectWholeAfterRestart(home, round);
            if (HasFatalFailure())
                return;
        }
        report(window);
    }

    /// What the app wrote to its standard output and error, in all runs so far.
    QString output() const {
        return m_output + QString::fromUtf8(readFile(m_logs.filePath("stderr.txt")).value_or(""));
    }

    LocalServices services;
    const QString eventName = services.eventRecord().value("name").toText();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

private:
    std::mt19937_64 m_random{Rounds::seed()};
    std::vector<std::unique_ptr<QTemporaryDir>> m_homes;
    QTemporaryDir m_logs;
    QSet<QString> m_committed;
    QString m_output;
    int m_runs = 0;
    int m_kills = 0;
    int m_killsInTask = 0;
};

TEST_F(AppProcesses, KillsDuringInstallLeaveAnAppThatInstallsTheEventAtTheNextStart) {
    // The services build the event's package for the first install and keep it, so a later one is the measure.
    timeWhole(newHome(), u"install"_s, u"begin install"_s);
    const Window window = timeWhole(newHome(), u"install"_s, u"begin install"_s);
    for (int round = 1; round <= Rounds::kills(); ++round) {
        QString home;
        const ChildRun killed = runKilled([&] { return home = newHome(); }, u"install"_s, someMoment(window));
        count(killed, window);
        expectWholeAfterRestart(home, round);
        if (HasFatalFailure())
            return;
    }
    report(window);
}

TEST_F(AppProcesses, KillsDuringDownSyncLoseNothing) {
    // The guide's own down-sync at the start takes the changes, and the one that follows finds little.
    killDuring(u"downsync"_s, u"started"_s, [this](int round) { changeContent(round); });
}

TEST_F(AppProcesses, KillsDuringReplacementLoseNothing) {
    killDuring(u"replace"_s, u"replacement 0"_s, [this](int round) {
        changeContent(round);
        services.demandFullDatabase();
    });
}

TEST_F(AppProcesses, KillsDuringUpSyncLoseNothing) {
    killDuring(
        u"upsync"_s, u"started"_s, [](int) {},
        [this] { return QStringList{services.authorizationCode(sample::kAttendee, sample::kEvent)}; });
}

TEST_F(AppProcesses, KillsWhileTheGameCountsImportsAndSyncsLeaveItsDatabaseWhole) {
    killDuring(u"game"_s, u"begin game"_s, [](int) {});
}

/// Comes first, so that the services can be told where it is.
struct ChatBroker {
    Broker broker;
};

class ChatProcesses : public ChatBroker, public AppProcesses {
protected:
    ChatProcesses() : AppProcesses(broker.folder()) { environment.insert("QUILLHAVEN_FAULT_CHAT", "1"); }
};

// The app may end at any moment after Send returns: the message is on the device by then, and the next start shows it,
// as sent once the broker has it, or as not sent, to be sent again.
TEST_F(ChatProcesses, AMessageIsKeptFromTheMomentSendReturns) {
    const QString home = newHome();
    ASSERT_TRUE(run(home, u"install"_s).has("done"));
    QStringList sent;
    for (int round = 1; round <= Rounds::kills(); ++round) {
        SCOPED_TRACE(round);
        const QString code = services.authorizationCode(sample::kAttendee, sample::kEvent);
        // The text of the round's message is the number of its first session.
        const ChildRun killed = run(home, u"chat"_s, {}, {code});
        ASSERT_EQ(killed.after("sent").size(), 1) << killed.story();
        sent << killed.after("sent");
        const ChildRun next = run(home, u"check"_s);
        ASSERT_TRUE(next.has("done")) << next.story();
        QStringList shown;
        for (const QString &message : next.after("message"))
            shown << message.section(u' ', 1);
        for (const QString &text : sent)
            EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " was sent and is gone: " << next.story();
    }
}

TEST_F(AppProcesses, NoTokenOrCodeAppearsInTheLogsOfARunThatSignsInAndSyncs) {
    environment.insert("QUILLHAVEN_LOG", "verbose");
    const QString home = newHome();
    const ChildRun install = run(home, u"install"_s);
    ASSERT_TRUE(install.has("done")) << install.story();
    const QString code = services.authorizationCode(sample::kAttendee, sample::kEvent);
    const ChildRun upsync = run(home, u"upsync"_s, {}, {code});
    ASSERT_TRUE(upsync.has("done")) << upsync.story();
    expectWholeAfterRestart(home, 0);

    QStringList secrets{code};
    for (const LocalServices::Request &request : services.requests()) {
        for (const Value &fields : {request.query, request.body, request.headers}) {
            for (const auto &[name, value] : fields.toObject().asKeyValueRange()) {
                if (name == u"access_token" || name == u"authorization" || name == u"access-token")
                    secrets.append(value.toText().split(u' ').constLast());
            }
        }
    }
    secrets.removeDuplicates();
    ASSERT_GE(secrets.size(), 2) << "the app sent no token";

    QStringList logs{output()};
    for (QDirIterator files(home, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString path = files.next();
        if (!path.endsWith(u".sqlite3"))
            logs.append(QString::fromUtf8(readFile(path).value_or("")));
    }
    EXPECT_GT(logs.constFirst().size(), 10000) << "the app logged little";
    for (const QString &secret : secrets) {
        for (const QString &log : logs)
            EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
    }
}

} // namespace
} // namespace qh::test
