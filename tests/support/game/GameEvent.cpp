/*
 * Runs the game of the sample event against the local services, from its database to the banners
 * it shows. The constructor installs the ports and creates the game database before it opens the
 * event, then waits for the player's registration and the settings, so a test starts with a ready
 * game. Reports go in through LFActionHandler, and settle waits for their effects before a test
 * looks at the banners or the tables. Most methods reach the game through the store, so they may
 * be called only between open and close.
 */
#include "support/game/GameEvent.h"

#include "events/EventsSetup.h"
#include "game/GameOperations.h"
#include "game/LFGameDatabaseCreator.h"
#include "platform/Port.h"
#include "support/database/TestDatabases.h"
#include "support/platform/Wait.h"
#include "sync/scheduler/ProcessIdentifiers.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

struct GameServices final : EventServiceFactory {
    std::shared_ptr<LFGameDatasource> makeGameDatasource(const Event::Ptr &event) override {
        return LFGameDatasource::make(event);
    }
    // Only the game's two processes are known here. Any other identifier gets an empty class.
    KVQBackgroundManager::ProcessClass processClass(const QString &identifier) override {
        if (identifier == kLFGameSyncOperation)
            return LFGameSyncOperation::operations;
        if (identifier == kLFGameUserProgressOperation)
            return LFGameProgressSyncOperation::operations;
        return {};
    }
};

// Turns a call that answers through a completion into one that blocks. A completion that never
// comes fails the test and counts as false.
bool waitFor(const std::function<void(LFGameDatasource::Completion)> &call) {
    // The result is shared with the completion, so one that arrives after the wait has run out
    // still writes to living memory.
    const auto result = std::make_shared<std::optional<bool>>();
    call([result](bool success) { *result = success; });
    EXPECT_TRUE(waitUntil([&] { return result->has_value(); }));
    return result->value_or(false);
}

} // namespace

GameEvent::GameEvent() : GameEvent(Options{.ident = std::nullopt}) {}

GameEvent::GameEvent(const Options &options) : SampleEvent(options) {
    installEventServices();
    installPort<EventServiceFactory, GameServices>();
    // A borrowed pointer to the object that the port uses, kept so that tests can read the
    // banners.
    banners = &installPort<AchievementBanners, RecordedBanners>();
    EXPECT_TRUE(LFGameDatabaseCreator(event).createGameDatabase());
    open();
    EXPECT_TRUE(waitUntil([this] { return player()->isRegistered(); })) << "the player was never registered";
    EXPECT_TRUE(fetchSettings());
    // Forgets the requests of the setup, so that a test finds only those it caused itself.
    services.clearRequests();
}

GameEvent::~GameEvent() {
    // A test may have closed the event already, which leaves the store null.
    if (store)
        close();
}

void GameEvent::open() {
    store = std::make_shared<KVQEventContextStore>(event);
    KVQEventContextStore::setCurrent(store);
}

void GameEvent::close() {
    // Comes first, because settling needs the game, which is reached through the store.
    settle();
    store->cleanupContext();
    KVQEventContextStore::setCurrent(nullptr);
    store.reset();
}

void GameEvent::report(GameTrigger trigger) const {
    LFActionHandler::actionOccured(std::make_shared<LFPlayerAction>(trigger, event));
}

// Waits in three stages: for the workers, for an answer from the game, and for what these left on
// the main queue. The configuration itself is ignored, as only the arrival of the answer counts.
void GameEvent::settle() const {
    waitForWorkers(std::chrono::seconds(5));
    bool done = false;
    game()->localGameConfiguration([&done](const LFEventGame::Ptr &) { done = true; });
    EXPECT_TRUE(waitUntil([&] { return done; }));
    drainMainQueue();
}

bool GameEvent::replacePlayer() const {
    bool replaced = false;
    game()->removeCachedPlayer([&] { replaced = true; });
    return waitUntil([&] { return replaced; });
}

bool GameEvent::fetchSettings() const {
    return waitFor([this](auto completion) { game()->fetchGameJson(completion); });
}

bool GameEvent::sync() const {
    return waitFor([this](auto completion) { game()->syncGameProgress(completion); });
}

// Each tuple becomes an achievement and a rule action joined by the uid. As the first rule,
// {"talk", "visit", 3, 10} gives the achievement "talk" at position 1, titled "talk done" and
// worth 10 points, and a rule that asks for "visit" 3 times.
void GameEvent::setRules(const QList<std::tuple<QString, QString, int, int>> &rules) const {
    Value::Array achievements, ruleActions;
    int position = 0;
    for (const auto &[uid, trigger, times, points] : rules) {
        achievements.append(Value::Object{{"uid", uid},
                                          {"category_uid", "c1"},
                                          {"completion_title", uid + u" done"_s},
                                          {"completion_text", u"You did "_s + uid},
                                          {"points", points},
                                          {"position", ++position}});
        ruleActions.append(Value::Object{{"achievement_uid", uid}, {"trigger_name", trigger}, {"times", times}});
    }
    const Value::Object game{
        {"event_oid", oid},
        {"enabled", true},
        {"ends_at", "2030-05-22T17:00:00.000Z"},
        {"time_zone", "Europe/Copenhagen"},
        {"categories", Value::Array{Value::Object{{"uid", "c1"}, {"name", "All"}, {"position", 1}}}},
        {"achievements", achievements},
        {"rule_actions", ruleActions}};
    // The rules change on the service first. The game learns of them only through the fetch that
    // follows.
    EXPECT_EQ(services.send("PUT", u"/control/games/"_s + oid + u"/settings"_s, Value::Object{{"game", game}}).status,
              200);
    EXPECT_TRUE(fetchSettings());
}

QStringList GameEvent::column(const QString &sql) const {
    // Without the qualifier, the name would find this method instead of the free function.
    return test::column(game()->databaseQueue(), sql);
}

} // namespace qh::test
