// Runs one task of the real app in a given home, against running local services, and says on its standard output what
// it has done, one "fault: ..." line at a time. The fault tests kill it at moments of their choosing.
//
//     faults_child <home> <origin> <task> <event name> [<first session> [<authorisation code>]]
//
// Tasks: "install" taps the event in the directory and waits for its guide; "downsync", "replace" (a down-sync that
// the services answer with a whole database) and "upsync" open the guide, bookmark sessions all along, and run that
// sync; "game" does the same while the event's game counts actions, syncs them and fetches its settings; "chat" opens a
// conversation with Jonas, sends him a message whose text is the first session's number, and ends itself as a kill
// would the moment that Send returns; "check" opens the guide as the next start would and reports every database's
// integrity, the bookmarks it holds, the game's players and unsent actions once it has synced, and, where
// QUILLHAVEN_FAULT_CHAT is set, the messages of the conversation with Jonas.

#include "app/KVQAppDelegate.h"
#include "app/Quillhaven.h"
#include "database/DatabaseContexts.h"
#include "database/DatabasePaths.h"
#include "events/launch/KVQEventContextStore.h"
#include "game/GameOperations.h"
#include "game/LFGameDatasource.h"
#include "messaging/KVQMessagingManager.h"
#include "model/event/Event.h"
#include "model/user_data/Bookmark.h"
#include "model/users/User.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Home.h"
#include "platform/NotificationCenter.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "sync/down_sync/KVQDownSyncOperation.h"
#include "sync/http/ServiceSettings.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "sync/user_data/KVQUpSyncOperation.h"

#include <QApplication>
#include <QDirIterator>
#include <QTimer>

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

namespace qh::test {
namespace {

constexpr int kSessions = 200;

std::mutex sayingLock;

void say(const QString &line) {
    const std::scoped_lock lock(sayingLock);
    std::printf("fault: %s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

[[noreturn]] void finish(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

[[noreturn]] void giveUp(const QString &reason) {
    say("failed " + reason);
    finish(EXIT_FAILURE);
}

/// Turns the event loop until the app has done what it was asked to, however long a loaded machine makes that take: the
/// app answers every request, by its own time limits where it has them. A run that truly hangs is ended by the test.
void waitForTheApp(const std::function<bool()> &condition) {
    std::ignore = waitUntil(condition, std::chrono::hours(24));
}

/// Runs the operations to their end, which each reaches on every path.
void runToTheEnd(const BackgroundOperations &operations) {
    const Operations all(operations.begin(), operations.end());
    std::atomic<bool> isDone = false;
    whenAllFinished(all, [&isDone] { isDone = true; });
    OperationQueue().addOperations(all);
    waitForTheApp([&] { return isDone.load(); });
}

bool isGuideOpen() {
    return Quillhaven::sharedInstance().eventBackgroundManager()->isRunning();
}

KVQDatabaseQueue eventQueue() {
    return LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(Event::selectedEventOid()).queue;
}

/// Bookmarks sessions from a thread of its own, as a person tapping away would, and says which are stored.
class Bookmarker {
public:
    explicit Bookmarker(int firstSession) : m_next(firstSession) {}
    ~Bookmarker() { stop(); }

    void start() {
        m_thread = std::thread([this] {
            const KVQDatabaseQueue queue = eventQueue();
            while (!m_stopping) {
                addOne(queue);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    void stop() {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    void addOne(const KVQDatabaseQueue &queue) {
        const QString session = u"talk-%1"_s.arg(m_next++ % kSessions + 1);
        const bool stored = queue.inDatabase([&](KVQDatabase &db) {
            return Bookmark::addBookmarkWithTableName(u"activities"_s, session, db) ||
                   Bookmark::bookmarkExistsWithTableWithName(u"activities"_s, session, db);
        });
        if (stored)
            say("committed " + session);
    }

private:
    int m_next;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

QString integrityOfPlainFile(const QString &path) {
    sqlite3 *db = nullptr;
    QString result = u"unopened"_s;
    if (sqlite3_open_v2(qUtf8Printable(path), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

bool isPlainDatabase(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

/// Says "integrity <file> <result>" for the encrypted databases of the app and the open event, and for every plain
/// database below the home.
void reportIntegrity() {
    const MaybeText oid = Event::selectedEventOid();
    QStringList encrypted{DatabasePaths::applicationDatabase()};
    for (const MaybeText &path :
         {DatabasePaths::eventDatabase(oid), DatabasePaths::attendeeDatabase(oid), DatabasePaths::gameDatabase(oid)}) {
        if (path && QFile::exists(*path))
            encrypted.append(*path);
    }
    for (const QString &path : encrypted) {
        const KVQDatabaseQueue queue = LFDataObjectManagedContextManager::queueForPath(path);
        const Value result =
            queue.inDatabase([](KVQDatabase &db) { return db.valueForQuery(u"PRAGMA integrity_check"_s); });
        say(u"integrity %1 %2"_s.arg(QFileInfo(path).fileName(), result.isNull() ? u"unopened"_s : result.toText()));
    }
    for (QDirIterator files(Home::path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString path = files.next();
        if (!encrypted.contains(path) && isPlainDatabase(path))
            say(u"integrity %1 %2"_s.arg(QFileInfo(path).fileName(), integrityOfPlainFile(path)));
    }
}

KVQDatabaseQueue gameQueue() {
    return LFDataObjectManagedContextManager::lfDataObjectGameManagedContextForEvent(Event::selectedEventOid()).queue;
}

/// Counts what a busy attendee does, one action after another, and syncs the game and fetches its settings all along.
void playTheGame() {
    const auto game = KVQEventContextStore::current()->gameDatasource();
    if (!game)
        giveUp(u"no game"_s);
    const GameTrigger triggers[] = {GameTrigger::ViewSchedule, GameTrigger::AddSession, GameTrigger::ViewSessionDetail,
                                    GameTrigger::ViewSpeakerDetail, GameTrigger::AddSession};
    for (int i = 1; i <= 40; ++i) {
        auto action = std::make_shared<LFPlayerAction>(triggers[i % std::size(triggers)], Event::selectedEvent());
        action->playerUuid = game->currentPlayer()->uuid;
        bool counted = false;
        game->recordAction(action, [&](const LFAchievement::List &) { counted = true; });
        waitForTheApp([&] { return counted; });
        if (i % 10 == 0) {
            runToTheEnd(LFGameProgressSyncOperation::operations());
            runToTheEnd(LFGameSyncOperation::operations());
        }
    }
    runToTheEnd(LFGameProgressSyncOperation::operations());
}

/// Sends what waits, and says how much is left.
void reportGame() {
    // The start counts actions of its own, which may come after a sync has begun and wait for the next; so it syncs
    // until nothing waits, or a sync sends nothing.
    const auto unsent = [] { return column(gameQueue(), u"SELECT count(*) FROM player_actions"_s).value(0); };
    for (QString before = unsent();;) {
        runToTheEnd(LFGameProgressSyncOperation::operations());
        const QString after = unsent();
        if (after == u"0"_s || after == before)
            break;
        before = after;
    }
    say("game players " + column(gameQueue(), u"SELECT count(*) FROM player"_s).value(0));
    say("game unsent " + unsent());
}

const QString kChatPartner = u"user-jonas"_s;

/// Waits for the chat session of the open event; false when the event has no chat.
bool waitForChat() {
    const Event::Ptr event = Event::selectedEvent();
    if (!event || !event->isAttendeeMessagingEnabled())
        return false;
    waitForTheApp([&] { return KVQMessagingManager::sharedInstance().eventHasSession(event); });
    return true;
}

QString userOid() {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = event ? event->user() : nullptr;
    return user ? user->oid().value_or(QString()) : QString();
}

/// Says "message <status> <text>" for each message of the conversation with Jonas, as its screen would show them.
void reportChat() {
    if (!waitForChat())
        return;
    std::optional<QList<KVQMessage>> shown;
    KVQMessagingManager::sharedInstance().history(
        userOid(), kChatPartner, [&](const auto &messages) { shown = messages.value_or(QList<KVQMessage>()); },
        [&](const Error &error) { giveUp("chat history " + error.description()); });
    waitForTheApp([&] { return shown.has_value(); });
    for (const KVQMessage &message : *shown)
        say(u"message %1 %2"_s.arg(message.status == KVQMessageStatus::Sent ? u"sent"_s : u"unsent"_s, message.text));
}

/// Sends Jonas a message and ends at once, as a kill just after Send would.
void chat(const QString &text) {
    if (!waitForChat())
        giveUp(u"no chat"_s);
    KVQMessagingManager &manager = KVQMessagingManager::sharedInstance();
    std::optional<bool> established;
    manager.establishConnection(
        userOid(), kChatPartner, [&](const auto &, const auto &remote) { established = remote.has_value(); },
        [&](const Error &) { established = false; });
    waitForTheApp([&] { return established.has_value(); });
    if (!*established)
        giveUp(u"conversation"_s);
    say(u"begin chat"_s);
    manager.sendMessage(KVQMessage(text, userOid(), kChatPartner, {}, Event::selectedEventOid().value_or(QString())),
                        {}, {}, {});
    say("sent " + text);
    std::raise(SIGKILL);
}

void signIn(const QString &code) {
    std::optional<bool> succeeded;
    User::currentUser()->httpClient()->fetchAndPersistTokenForCode(code, [&](bool success) { succeeded = success; });
    waitForTheApp([&] { return succeeded.has_value(); });
    if (!*succeeded)
        giveUp(u"sign-in"_s);
}

int run(const QStringList &arguments) {
    const QString task = arguments.value(3);
    const QString eventName = arguments.value(4);
    const int firstSession = arguments.value(5).toInt();
    const QString code = arguments.value(6);

    ScreenDriver screen;
    KVQAppDelegate app;
    QTimer clockDriver;
    clockDriver.callOnTimeout([] { Clock::advance(std::chrono::milliseconds(100)); });
    clockDriver.start(10);

    std::atomic<int> replacementState = -1;
    notifications().observe(kKVQNotificationDownloadProgressUpdate, Owner::forever(), [&](const Notice &notice) {
        replacementState = int(notice.userInfo[kDownloadStateKey].toInteger());
        say(u"replacement %1"_s.arg(replacementState));
    });

    app.didFinishLaunchingWithOptions({});
    waitForTheApp([&] { return isGuideOpen() || screen.find(u"directory_event_cell"_s); });
    say(u"started"_s);

    if (!isGuideOpen()) {
        waitForTheApp([&] { return !screen.find(u"Loading..."_s) && screen.find(eventName); });
        if (task == u"install")
            say(u"begin install"_s);
        screen.tap(eventName);
        waitForTheApp(isGuideOpen);
        if (task == u"install")
            say(u"end install"_s);
    }
    say(u"guide"_s);

    if (task == u"check") {
        reportIntegrity();
        for (const QString &session : column(eventQueue(), u"SELECT entity_record_oid FROM bookmarks"_s))
            say("bookmark " + session);
        if (const MaybeText game = DatabasePaths::gameDatabase(Event::selectedEventOid()); game && QFile::exists(*game))
            reportGame();
        if (qEnvironmentVariableIsSet("QUILLHAVEN_FAULT_CHAT"))
            reportChat();
        say(u"done"_s);
        finish(EXIT_SUCCESS);
    }
    if (task == u"install") {
        say(u"done"_s);
        finish(EXIT_SUCCESS);
    }

    if (!code.isEmpty())
        signIn(code);
    if (task == u"chat")
        chat(QString::number(firstSession));
    Bookmarker bookmarker(firstSession);
    for (int i = 0; i < 3; ++i)
        bookmarker.addOne(eventQueue());
    bookmarker.start();
    say("begin " + task);
    if (task == u"downsync") {
        runToTheEnd(KVQDownSyncOperation::operations());
    } else if (task == u"replace") {
        // The guide's own down-sync usually finds the whole database first. Another is asked of the event's
        // scheduler, as a person's refresh would be, which runs it after that one rather than beside it.
        if (replacementState < 0)
            runEventProcess(kKVQDownSyncOperation);
        const auto hasEnded = [&] { return replacementState >= int(DatabaseDownloadState::Finished); };
        waitForTheApp(hasEnded);
        if (replacementState != int(DatabaseDownloadState::Finished))
            giveUp(u"replacement"_s);
    } else if (task == u"upsync") {
        runToTheEnd(KVQUpSyncOperation::operations());
    } else if (task == u"game") {
        playTheGame();
    } else {
        giveUp("unknown task " + task);
    }
    say("end " + task);
    bookmarker.stop();
    say(u"done"_s);
    finish(EXIT_SUCCESS);
}

} // namespace
} // namespace qh::test

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: faults_child <home> <origin> <task> <event name> [<first session> [<code>]]\n");
        return 2;
    }
    qh::Home::setPath(QString::fromLocal8Bit(argv[1]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", argv[1]);
    const QApplication application(argc, argv);
    if (qh::ServiceSettings::setServiceOrigin(QString::fromLocal8Bit(argv[2])))
        qh::test::giveUp(QString("origin"));
    return qh::test::run(QCoreApplication::arguments());
}
