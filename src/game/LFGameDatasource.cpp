/*
 * Keeps one event's game on the device and exchanges it with the game service: configuration,
 * current player, actions, progress, settings and leaderboard. Jobs on m_queue do the work, and a
 * service reply goes back to that queue before it touches the database. m_mutex guards what
 * several threads reach: the current player, the sync and registration waiters and the steps held
 * during a merge. A sync registers a local player, posts its stored actions, deletes them and then
 * takes over the service's progress. A sign-in syncs first and then merges the local player into
 * the user's.
 */
#include "game/LFGameDatasource.h"

#include "events/launch/KVQEventContextStore.h"
#include "foundation/strings/Strings.h"
#include "game/GameJsonDictionaryKeys.h"
#include "game/LFActionHandler.h"
#include "game/LFGameHttpClient.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "platform/Log.h"
#include "platform/http/HttpMessage.h"
#include "sync/accounts/WebAuthFlow.h"

#include <QUuid>

namespace qh {

using namespace game_json;

namespace {

// Refusals of the player's access rather than of the actions themselves; syncActionsPerformed
// keeps the actions for these two.
constexpr int kUnauthorized = 401, kForbidden = 403;

// The inner join leaves out achievements without a rule, while the left join keeps those that have
// no progress yet. Progress is matched by achievement and not by player, so the player's uuid is
// handed to achievementsOfRows separately.
const QString kAchievementsForTrigger =
    u"SELECT a.*, pp.*, ra.* FROM achievements a JOIN rule_actions ra ON a.uid = ra.achievement_uid LEFT JOIN "
    "player_progress pp ON a.uid = pp.achievement_uid WHERE ra.trigger_name = :triggerName"_s;
const QString kAchievementsOfCategory =
    u"SELECT a.*, pp.*, ra.* FROM achievements a JOIN rule_actions ra ON a.uid = ra.achievement_uid LEFT JOIN "
    "player_progress pp ON a.uid = pp.achievement_uid WHERE a.category_uid = :categoryUid ORDER BY a.position ASC"_s;

// Answers through LFPerformOnMainThread and accepts an empty completion. Steps inside a sync, a
// registration or a merge call their completions directly instead, because they go on with the
// work where they are.
void complete(const LFGameDatasource::Completion &completion, bool success) {
    if (completion)
        LFPerformOnMainThread([completion, success] { completion(success); });
}

void complete(const Job &completion) {
    if (completion)
        LFPerformOnMainThread(completion);
}

// Upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12, joined by hyphens. It names a
// local player until a registration answers with the service's uuid.
QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

/// The achievements of a query's rows, each with its rule and the player's progress.
LFAchievement::List achievementsOfRows(ResultSet &rows, const MaybeText &eventOid, const MaybeText &playerUuid) {
    LFAchievement::List achievements;
    while (rows.next()) {
        const Value::Object row = rows.row();
        auto achievement = LFAchievement::achievementFromDictionary(eventOid, row);
        // A row that makes no achievement is skipped and the rest still count. The same row also
        // feeds the rule and the progress below, and recordAction is ready for either of them to
        // be null.
        if (!achievement)
            continue;
        achievement->ruleAction = LFRuleAction::ruleActionFromDictionary(eventOid, row);
        achievement->progress = LFPlayerProgressRecord::recordFromDictionary(eventOid, playerUuid, row);
        achievements.append(std::move(achievement));
    }
    return achievements;
}

/// Saves the objects, or deletes them, and answers whether every one was written.
bool writeAll(KVQDatabase &db, const DataObjects &objects, bool deletes) {
    // Stops at the first failure and leaves what was written before it. Callers that need all or
    // nothing turn a false answer into a rollback of their transaction.
    for (const DataObjectPtr &object : objects) {
        MaybeError error;
        if (deletes ? object->deleteInDatabase(db, &error) : object->saveInDatabase(db, &error))
            continue;
        if (deletes)
            logError("Could not delete game object in database. %@", error);
        else
            logError("Could not save game object in database. %@", error);
        return false;
    }
    return true;
}

/// Gives what a local player did to the uuid under which the service registered it, so that it is still sent.
bool renamePlayer(KVQDatabase &db, const MaybeText &from, const MaybeText &to) {
    const Value::Object names{{u"from"_s, from}, {u"to"_s, to}};
    // The second update is skipped when the first fails. Both belong in the caller's transaction,
    // since actions under one uuid and progress under the other would split the player.
    return db.executeUpdate(u"UPDATE player_actions SET player_uuid = :to WHERE player_uuid = :from"_s, names) &&
           db.executeUpdate(u"UPDATE player_progress SET player_uuid = :to WHERE player_uuid = :from"_s, names);
}

// A missing list and an empty one give the same result here, so saveGameInfo treats both as a list
// without elements.
QList<Value::Object> objectsOrNone(const Value::Object &object, Key key) {
    return objects(object, key).value_or(QList<Value::Object>());
}

} // namespace

std::optional<LFRankedPlayer> LFRankedPlayer::fromDictionary(const Value::Object &entry) {
    // Score and uuid are what an entry cannot do without. A missing rank becomes 0, and the name
    // and the avatar may stay empty.
    const auto score = number(entry, Key::Score);
    const MaybeText uuid = id(entry, Key::Uuid);
    if (!score || !uuid)
        return std::nullopt;
    return LFRankedPlayer{text(entry, Key::Name), *score, text(entry, Key::AvatarUrl),
                          number(entry, Key::Rank).value_or(0), *uuid};
}

QList<LFRankedPlayer> LFRankedPlayer::createRankedPlayerList(const QList<Value::Object> &entries) {
    QList<LFRankedPlayer> players;
    for (const Value::Object &entry : entries) {
        if (auto player = fromDictionary(entry))
            players.append(std::move(*player));
    }
    return players;
}

std::shared_ptr<LFGameDatasource> LFGameDatasource::make(std::shared_ptr<Event> event) {
    const MaybeText oid = event->oid;
    auto datasource = std::make_shared<LFGameDatasource>(
        Private(), std::move(event),
        LFDataObjectManagedContextManager::lfDataObjectGameManagedContextForEvent(oid).queue);
    // Comes after make_shared because start uses weak_from_this, which is still empty while the
    // constructor runs.
    datasource->start(true);
    return datasource;
}

std::shared_ptr<LFGameDatasource> LFGameDatasource::make(std::shared_ptr<Event> event, KVQDatabaseQueue databaseQueue) {
    auto datasource = std::make_shared<LFGameDatasource>(Private(), std::move(event), std::move(databaseQueue));
    // With a database queue of the caller's choice the datasource does not listen for sign-ins, so
    // handlePlayerLogin is not triggered by the notification.
    datasource->start(false);
    return datasource;
}

std::shared_ptr<LFGameDatasource> LFGameDatasource::forEvent(const Event &event) {
    const auto store = KVQEventContextStore::current();
    const auto datasource = store ? store->gameDatasource() : nullptr;
    // The current context may belong to another event, so the oids must agree. An event without an
    // oid is turned away first, or two missing oids would count as a match.
    if (!datasource || !lf_hasText(event.oid) || datasource->event()->oid != event.oid)
        return nullptr;
    return datasource;
}

LFGameDatasource::LFGameDatasource(Private, std::shared_ptr<Event> event, KVQDatabaseQueue databaseQueue)
    : m_event(std::move(event)), m_databaseQueue(std::move(databaseQueue)),
      m_queue(u"com.lanternfield.GameDatabaseOperations"_s) {}

LFGameDatasource::~LFGameDatasource() {
    // Waiters still in the list were queued for a round that never took them. They get a false
    // answer here, because nobody would call them afterwards.
    for (const Completion &waiter : std::exchange(m_syncWaiters, {}))
        complete(waiter, false);
}

void LFGameDatasource::start(bool observesSignIn) {
    // Runs on the thread that makes the datasource, so that a current player exists before make
    // returns. The other methods count on this and use currentPlayer() without asking for null.
    LFPlayer::Ptr player = LFPlayer::gamePlayer(m_databaseQueue);
    const bool isNew = !player;
    if (isNew) {
        player = std::make_shared<LFPlayer>(newUuid(), std::nullopt, m_event->oid);
        player->saveInDatabaseQueue(m_databaseQueue);
    }
    setCurrentPlayer(player);
    // Just a newly made player is registered at once. A stored one that is still local is
    // registered by execute, the next time something needs the service.
    if (isNew)
        later([player](const Self &self) { self->registerOfflinePlayer(player, {}); });
    if (observesSignIn) {
        notifications().observe(kLFWebAuthControllerDidHideNotification, weak_from_this(),
                                [this](const Notice &notice) { handlePlayerLogin(notice); });
    }
}

void LFGameDatasource::later(Step step, Job whenGone) {
    // The job holds the datasource weakly, so waiting work does not prolong its life; once the job
    // runs, the locked pointer keeps it alive for the whole step. If it is gone, whenGone answers
    // the caller in place of the step. Methods that queue with shared_from_this instead make sure
    // that their job still runs.
    m_queue.async([weak = weak_from_this(), step = std::move(step), whenGone = std::move(whenGone)] {
        if (const Self self = weak.lock())
            step(self);
        else
            complete(whenGone);
    });
}

LFPlayer::Ptr LFGameDatasource::currentPlayer() const {
    const std::scoped_lock lock(m_mutex);
    return m_currentPlayer;
}

void LFGameDatasource::setCurrentPlayer(LFPlayer::Ptr player) {
    // The fields whose change is worth a notification. A new token alone is stored silently,
    // whereas a score that goes from 10 to 25 is announced.
    const auto shown = [](const LFPlayer &player) {
        return std::tuple(player.uuid, player.score, player.rank, player.visible, player.playerVisible,
                          player.gameOptOut);
    };
    bool changed = false;
    {
        const std::scoped_lock lock(m_mutex);
        // The first player set has no predecessor to differ from, so start posts nothing.
        // Comparison and swap share one lock, so two threads cannot both compare with the same
        // predecessor.
        changed = m_currentPlayer && shown(*m_currentPlayer) != shown(*player);
        m_currentPlayer = std::move(player);
    }
    // Posted after the lock is released and later on the main queue, so an observer may call
    // currentPlayer() without meeting the held mutex.
    if (changed)
        mainQueue().async([] { notifications().post(kLFGameCurrentPlayerDidChangeNotification); });
}

LFPlayer::Ptr LFGameDatasource::copyOfCurrentPlayer() const {
    // Changes are made to a copy, which setCurrentPlayer then swaps in. A thread that still holds
    // the former pointer goes on reading a player whose fields do not move under it.
    return std::make_shared<LFPlayer>(*currentPlayer());
}

// Records

void LFGameDatasource::saveObjects(const DataObjects &objects, Completion completion) {
    later(
        [objects, completion](const Self &self) {
            // An empty list answers false without opening a transaction. Otherwise one failed save
            // takes back those before it, so the objects are stored together or not at all.
            const bool saved =
                !objects.isEmpty() && self->m_databaseQueue.inTransaction([&](KVQDatabase &db, bool &rollback) {
                    rollback = !writeAll(db, objects, false);
                });
            complete(completion, saved);
        },
        [completion] { complete(completion, false); });
}

void LFGameDatasource::deleteObjects(const DataObjects &objects, Completion completion) {
    later(
        [objects, completion](const Self &self) {
            // The same rule as in saveObjects: nothing to delete answers false, and a failed
            // delete brings back the rows deleted before it.
            const bool deleted =
                !objects.isEmpty() && self->m_databaseQueue.inTransaction([&](KVQDatabase &db, bool &rollback) {
                    rollback = !writeAll(db, objects, true);
                });
            complete(completion, deleted);
        },
        [completion] { complete(completion, false); });
}

bool LFGameDatasource::clearEventSettingsTables() {
    // Empties the four tables that saveGameInfo fills; the player, its actions and its progress
    // stay. There is no transaction here, so a false answer can mean that some of the tables are
    // empty already.
    return m_databaseQueue.inDatabase([this](KVQDatabase &db) {
        return clearTables(db, {LFEventGame::tableName(), LFAchievementCategory::tableName(),
                                LFAchievement::tableName(), LFRuleAction::tableName()});
    });
}

bool LFGameDatasource::clearTables(KVQDatabase &db, const QStringList &tables) {
    bool cleared = true;
    // The statement stands before the && so that the remaining tables are cleared even after one
    // fails. A table name cannot be bound as a parameter, hence callers pass the names that
    // tableName() gives.
    for (const QString &table : tables)
        cleared = db.executeStatements(u"DELETE FROM "_s + table) && cleared;
    return cleared;
}

// The configuration

void LFGameDatasource::fetchGameJson(Completion completion) {
    const MaybeText url = m_event->gameSettingsUrl;
    if (!url) {
        complete(completion, false);
        return;
    }
    m_queue.async([self = shared_from_this(), url = *url, completion] {
        // The reply handler holds the datasource weakly, so a slow download does not keep a closed
        // event's game alive. The reply then returns to the queue through later.
        LFGameHttpClient::fetchGameJson(
            url, [weak = std::weak_ptr(self), completion](const std::optional<Value::Object> &document) {
                const Self self = weak.lock();
                if (!document || !self) {
                    complete(completion, false);
                    return;
                }
                self->later(
                    [document = *document, completion](const Self &self) {
                        const bool saved = self->saveGameInfo(document);
                        // Whatever the reply held, a signed-in user has come back to the game.
                        const auto user = self->m_event->user();
                        // Reported after saveGameInfo, so that the action is counted against the
                        // rules that have just been stored and not against the earlier ones.
                        if (user && user->isAuthenticated())
                            LFActionHandler::actionOccured(
                                std::make_shared<LFPlayerAction>(GameTrigger::SignupLogin, self->m_event));
                        complete(completion, saved);
                    },
                    [completion] { complete(completion, false); });
            });
    });
}

bool LFGameDatasource::saveGameInfo(const Value::Object &document) {
    // Everything is read from the document before a table is touched. The stored settings are then
    // replaced in one transaction, so each early return leaves them as they were.
    const std::optional<Value::Object> game = object(document, Key::Game);
    if (!game) {
        logError("The game settings have no game, so the stored ones stay.");
        return false;
    }
    const MaybeText oid = m_event->oid;
    DataObjects objects;
    // Settings that cannot be read are left out without stopping the lists. The game_info table is
    // cleared all the same, and getGame then answers null.
    if (auto info = LFEventGame::gameFromDictionary(*game))
        objects.append(std::move(info));
    // A list that holds elements of which none can be read may stand for all that is stored of it: the stored
    // settings stay.
    bool isUnread = false;
    // Tells an empty list from an unreadable one. With three elements of which one can be read,
    // that one is stored; with three of which none can be read, the whole update is given up; a
    // list that is empty or absent simply clears its table.
    const auto add = [&](Key key, const auto &list) {
        if (list.isEmpty() && !member(*game, key).toArray().isEmpty()) {
            logError("None of the %@ elements of the game's %@ could be read, so the stored settings stay.",
                     member(*game, key).toArray().size(), rawValue(key));
            isUnread = true;
        }
        for (const auto &made : list)
            objects.append(made);
    };
    add(Key::Achievements, LFAchievement::createAchievementList(oid, objectsOrNone(*game, Key::Achievements)));
    add(Key::Categories, LFAchievementCategory::createCategoryList(oid, objectsOrNone(*game, Key::Categories)));
    add(Key::RuleActions, LFRuleAction::createRuleActionList(oid, objectsOrNone(*game, Key::RuleActions)));
    if (isUnread)
        return false;
    // Clearing and saving share the transaction, so a failed save brings the cleared rows back.
    // The loop stops at the first failure, since anything written after it would be undone anyway.
    return m_databaseQueue.inTransaction([&](KVQDatabase &db, bool &rollback) {
        rollback = !clearTables(db, {LFEventGame::tableName(), LFAchievementCategory::tableName(),
                                     LFAchievement::tableName(), LFRuleAction::tableName()});
        for (const DataObjectPtr &object : objects) {
            if (rollback)
                return;
            MaybeError error;
            rollback = !object->saveInDatabase(db, &error);
            if (rollback)
                logError("Saving game objects did error: %@", error);
        }
    });
}

void LFGameDatasource::localGameConfiguration(std::function<void(LFEventGame::Ptr)> completion) {
    const auto deliver = [completion](LFEventGame::Ptr game) {
        if (completion)
            LFPerformOnMainThread([completion, game] { completion(game); });
    };
    later(
        [deliver](const Self &self) {
            // Null reaches the completion in two cases: no game is stored, or the datasource went
            // away before the job ran.
            deliver(self->m_databaseQueue.inDatabase([](KVQDatabase &db) { return LFEventGame::getGame(db); }));
        },
        [deliver] { deliver(nullptr); });
}

// Progress

void LFGameDatasource::fetchAchievementsForCurrentPlayerWithProgress(
    const QString &triggerName, bool filterCompleted, std::function<void(LFAchievement::List)> completion) {
    const auto deliver = [completion](LFAchievement::List achievements) {
        if (completion)
            LFPerformOnMainThread([completion, achievements] { completion(achievements); });
    };
    // Read before the job is queued, so the progress is labelled with the player of the moment of
    // the call, even if another one takes its place while the job waits.
    const MaybeText uuid = currentPlayer()->uuid;
    if (!lf_hasText(uuid) || !lf_hasText(m_event->oid)) {
        logError("Does not have enough information to query for the current player's game progress.");
        deliver({});
        return;
    }
    // Holds the datasource strongly, so the query still runs and the completion is still called
    // when the owner lets go meanwhile.
    m_queue.async([self = shared_from_this(), triggerName, filterCompleted, uuid, deliver] {
        LFAchievement::List achievements = self->m_databaseQueue.inDatabase([&](KVQDatabase &db) {
            ResultSet rows = db.executeQuery(kAchievementsForTrigger, {{u"triggerName"_s, triggerName}});
            if (!rows) {
                logError("Could not get achievements from db so we can't save or check progress.");
                return LFAchievement::List();
            }
            return achievementsOfRows(rows, self->m_event->oid, uuid);
        });
        // An achievement that was never started has no record and stays. With a total of 3, a
        // count of 2 stays and a count of 3 is removed. A record that lacks both numbers compares
        // 0 with 0 and is removed as well.
        if (filterCompleted) {
            achievements.removeIf([](const LFAchievement::Ptr &achievement) {
                const auto &progress = achievement->progress;
                return progress && progress->completed.value_or(0) >= progress->total.value_or(0);
            });
        }
        deliver(achievements);
    });
}

void LFGameDatasource::fetchAllLocalCategoriesWithAchievementsAndProgress(
    std::function<void(LFAchievementCategory::List)> completion) {
    const auto deliver = [completion](LFAchievementCategory::List categories) {
        if (completion)
            LFPerformOnMainThread([completion, categories] { completion(categories); });
    };
    later(
        [deliver](const Self &self) {
            const MaybeText uuid = self->currentPlayer()->uuid;
            deliver(self->m_databaseQueue.inDatabase([&](KVQDatabase &db) {
                LFAchievementCategory::List categories = LFAchievementCategory::allCategories(db);
                for (const auto &category : categories) {
                    ResultSet rows = db.executeQuery(kAchievementsOfCategory,
                                                     {{u"categoryUid"_s, category->uid.value_or(QString())}});
                    // A category whose query failed keeps its achievements unset, which a caller
                    // can tell from a category that has an empty list.
                    if (rows)
                        category->achievements = achievementsOfRows(rows, self->m_event->oid, uuid);
                }
                return categories;
            }));
        },
        [deliver] { deliver({}); });
}

void LFGameDatasource::recordAction(const std::shared_ptr<LFPlayerAction> &action,
                                    std::function<void(LFAchievement::List)> completion) {
    const auto deliver = [completion](LFAchievement::List completed) {
        if (completion)
            LFPerformOnMainThread([completion, completed] { completion(completed); });
    };
    later(
        [action, deliver](const Self &self) {
            // During a merge the step is put aside and runs after it. The copy of the player must
            // therefore be taken inside the step, or it would be the one that the merge replaces.
            self->afterMerge([action, deliver](const Self &self) {
                const LFPlayer::Ptr player = self->copyOfCurrentPlayer();
                // The action belongs to the player who counts it, which a merge may have made another since its report.
                action->playerUuid = player->uuid;
                LFAchievement::List completed;
                DataObjects changed;
                // Progress, action and score are written in one transaction. The changes go to the
                // copied player and to objects made from this query, so after a rollback the
                // current player in memory still has its earlier score.
                const bool committed = self->m_databaseQueue.inTransaction([&](KVQDatabase &db, bool &rollback) {
                    ResultSet rows = db.executeQuery(kAchievementsForTrigger,
                                                     {{u"triggerName"_s, action->triggerName.value_or(QString())}});
                    if (!rows) {
                        logError("Could not get achievements from db so we can't save or check progress.");
                        rollback = true;
                        return;
                    }
                    qint64 points = 0;
                    for (const auto &achievement : achievementsOfRows(rows, action->eventOid, player->uuid)) {
                        // Finished achievements are passed over, so their points are not paid a
                        // second time and their count does not grow past the rule.
                        if (!achievement->ruleAction || achievement->complete())
                            continue;
                        // The first matching action starts the record. The rule's times become its
                        // total, and from then on the count is compared with that total.
                        if (!achievement->progress) {
                            auto record = std::make_shared<LFPlayerProgressRecord>();
                            record->eventOid = action->eventOid;
                            record->playerUuid = player->uuid;
                            record->achievementUid = achievement->uid;
                            record->triggerName = action->triggerName;
                            record->total = achievement->ruleAction->times;
                            achievement->progress = std::move(record);
                        }
                        auto &progress = *achievement->progress;
                        progress.completed = progress.completed.value_or(0) + 1;
                        // Equality picks the one step that reaches the total. With a total of 3, a
                        // count going from 2 to 3 pays the points, while one going from 1 to 2 is
                        // just saved. With a total of 1, a new record goes from nothing to 1 and
                        // completes at once.
                        if (progress.completed == progress.total) {
                            completed.append(achievement);
                            points += achievement->points.value_or(0);
                        }
                        changed.append(achievement->progress);
                    }
                    // No open achievement waits for this trigger, so the action is not stored
                    // either, and a later sync has nothing to send for it.
                    if (changed.isEmpty())
                        return;
                    changed.append(action);
                    player->score = player->score.value_or(0) + points;
                    // The player is written last, with the points of all achievements that this
                    // action completed added to its score at once.
                    rollback = !writeAll(db, changed, false) || !writeAll(db, {player}, false);
                });
                // After a rollback the completed list may still be filled, but nothing of it was
                // stored; an empty list keeps banners from being shown for it.
                if (!committed) {
                    deliver({});
                    return;
                }
                if (!changed.isEmpty())
                    self->setCurrentPlayer(player);
                deliver(completed);
            });
        },
        [deliver] { deliver({}); });
}

void LFGameDatasource::afterMerge(Step step) {
    {
        const std::scoped_lock lock(m_mutex);
        // A value means that a merge is under way, even while the list is still empty. The lock
        // ends before the step runs below, because steps call currentPlayer(), which takes the
        // same mutex.
        if (m_heldDuringMerge) {
            m_heldDuringMerge->append(std::move(step));
            return;
        }
    }
    step(shared_from_this());
}

void LFGameDatasource::finishMerge() {
    // Queued rather than run in place, so the held steps run as queue work like any other. Taking
    // the list away ends the hold before the first step starts, and the steps run in the order in
    // which they came.
    later([](const Self &self) {
        std::optional<QList<Step>> held;
        {
            const std::scoped_lock lock(self->m_mutex);
            held = std::exchange(self->m_heldDuringMerge, std::nullopt);
        }
        for (const Step &step : held.value_or(QList<Step>()))
            step(self);
    });
}

void LFGameDatasource::syncGameProgress(Completion completion) {
    {
        const std::scoped_lock lock(m_mutex);
        // The waiter is added before the flag is tested, under one lock. If a round is running and
        // has already taken its waiters, this one stays in the list, and finish starts another
        // round for it. Two calls that come during a round are served together by the next.
        m_syncWaiters.append(std::move(completion));
        if (std::exchange(m_isSyncing, true))
            return;
    }
    // Outside the lock, which runSync takes itself.
    runSync();
}

void LFGameDatasource::runSync() {
    QList<Completion> waiters;
    {
        const std::scoped_lock lock(m_mutex);
        // This round answers exactly the waiters taken here. Those added later may have stored
        // actions that the round has already missed, so they need a round of their own.
        waiters = std::exchange(m_syncWaiters, {});
    }
    // Each path of a round has to end in this call. If one did not, m_isSyncing would stay set and
    // later syncs would wait without being started.
    const Completion finish = [weak = weak_from_this(), waiters](bool success) {
        for (const Completion &waiter : waiters)
            complete(waiter, success);
        const Self self = weak.lock();
        if (!self)
            return;
        bool again = false;
        {
            const std::scoped_lock lock(self->m_mutex);
            // The check and the new flag value share the lock with syncGameProgress. A waiter is
            // thus either seen here or finds the flag cleared and starts a round itself.
            again = !self->m_syncWaiters.isEmpty();
            self->m_isSyncing = again;
        }
        if (again)
            self->runSync();
    };
    later(
        [finish](const Self &self) {
            // Registration comes first, since the requests below need the player's token. A failed
            // registration ends the round with false and leaves the stored actions for the next
            // one.
            self->execute([weak = std::weak_ptr(self), finish](bool success) {
                const Self self = weak.lock();
                if (!self || !success) {
                    finish(false);
                    return;
                }
                // Read again after execute, because a registration may have replaced the player
                // and moved its actions to another uuid.
                const LFPlayer::Ptr player = self->currentPlayer();
                const LFPlayerAction::List actions = self->m_databaseQueue.inDatabase([&](KVQDatabase &db) {
                    return LFPlayerAction::getAllActionForPlayer(player->uuid, self->m_event->oid, db);
                });
                // Without stored actions the round goes straight to the service's progress. With
                // some, they are posted first, so that the progress fetched afterwards includes
                // them.
                if (actions.isEmpty())
                    self->fetchAllProgressFromServer(player, finish);
                else
                    self->syncActionsPerformed(actions, finish);
            });
        },
        [finish] { finish(false); });
}

void LFGameDatasource::syncActionsPerformed(const LFPlayerAction::List &actions, Completion completion,
                                            QSet<QString> sent) {
    const LFPlayer::Ptr player = currentPlayer();
    if (!player->hasToken()) {
        completion(false);
        return;
    }
    Value::Array body;
    // The uuids gathered in sent carry over from one post to the next within a round, so
    // fetchAllProgressFromServer can tell posted actions from newly made ones.
    for (const auto &action : actions) {
        body.append(action->toJsonObject());
        sent.insert(action->uuid.value_or(QString()));
    }
    LFGameHttpClient::syncLocalProgress(
        m_event->oid, player->uuid, player->accessToken, {{rawValue(Key::PlayerActions), body}},
        [weak = weak_from_this(), actions, completion, sent](const LFGameServerResponse &response) {
            const Self self = weak.lock();
            if (!self) {
                completion(false);
                return;
            }
            // Actions that the service refuses for good would go again in every later post with the actions made
            // since, to be refused with them, and the service's progress would never come: they are dropped. A
            // refusal of the player's access keeps them for when the player has it again.
            const bool isRefusedForGood = !response.isSuccess() && isRefusalStatus(response.code) &&
                                          response.code != kUnauthorized && response.code != kForbidden;
            if (isRefusedForGood)
                logError("The game service refused %@ actions with status %@; they are dropped", actions.size(),
                         response.code);
            else if (!response.isSuccess()) {
                completion(false);
                return;
            }
            // Reached for accepted actions and for those refused for good; both are deleted before
            // progress is fetched, so that the query there finds what was made since.
            self->later(
                [actions, completion, sent](const Self &self) {
                    // A failed delete does not end the round: the rows stay, and their uuids in
                    // sent keep them from being posted again in it.
                    self->m_databaseQueue.inTransaction([&](KVQDatabase &db, bool &rollback) {
                        rollback = !writeAll(db, DataObjects(actions.begin(), actions.end()), true);
                    });
                    self->fetchAllProgressFromServer(self->currentPlayer(), completion, sent);
                },
                [completion] { completion(false); });
        });
}

// Fetches the service's view and puts it in place of the local one, unless actions were made
// meanwhile. In that case it hands over to syncActionsPerformed, which comes back here, and the
// two alternate until no new action turns up or a request fails.
void LFGameDatasource::fetchAllProgressFromServer(const LFPlayer::Ptr &player, Completion completion,
                                                  QSet<QString> sent) {
    if (!player->hasToken()) {
        completion(false);
        return;
    }
    LFGameHttpClient::fetchPlayerProgress(
        m_event->oid, player->uuid, player->accessToken,
        [weak = weak_from_this(), player, completion, sent](const LFGameServerResponse &response) {
            const Self self = weak.lock();
            if (!self) {
                completion(false);
                return;
            }
            self->later(
                [player, response, completion, sent](const Self &self) {
                    // A sign-out meanwhile has put a new local player in the place of the one this progress is of.
                    if (self->currentPlayer()->uuid != player->uuid) {
                        logInfo("The progress of game player %@ came after it was replaced, and is dropped",
                                player->uuid);
                        completion(false);
                        return;
                    }
                    if (!response.isSuccess()) {
                        logError("There was a mistake syncing so progress was not synced successfully.");
                        completion(false);
                        return;
                    }
                    // A successful reply that is no JSON object fails the round, whereas an object
                    // without a player, handled next, counts as success and leaves the local
                    // progress unchanged.
                    if (!response.json) {
                        completion(false);
                        return;
                    }
                    const std::optional<Value::Object> playerDict = object(*response.json, Key::Player);
                    if (!playerDict) {
                        completion(true);
                        return;
                    }
                    // The service's progress does not know of actions made while it came: they go up first, and
                    // the progress that follows them takes the place of this one. Those that this sync posted and
                    // could not delete, on a full disk, are known to it and wait for the next sync.
                    const LFPlayer::Ptr player = self->currentPlayer();
                    LFPlayerAction::List made = self->m_databaseQueue.inDatabase([&](KVQDatabase &db) {
                        return LFPlayerAction::getAllActionForPlayer(player->uuid, self->m_event->oid, db);
                    });
                    // If A and B were posted and C was recorded while the reply travelled, C alone
                    // is left here. It is posted, sent then holds all three, and the progress is
                    // fetched once more.
                    made.removeIf([&](const auto &action) { return sent.contains(action->uuid.value_or(QString())); });
                    if (!made.isEmpty()) {
                        self->syncActionsPerformed(made, completion, sent);
                        return;
                    }
                    // A copy is passed because replaceProgress writes the new rank and score into
                    // it before it knows whether the transaction commits.
                    const bool replaced = self->replaceProgress(*playerDict, self->copyOfCurrentPlayer());
                    if (!replaced)
                        logError("Unable to save synced player progress records.");
                    completion(replaced);
                },
                [completion] { completion(false); });
        });
}

bool LFGameDatasource::replaceProgress(const Value::Object &playerDict, const LFPlayer::Ptr &player,
                                       const LFPlayer::Ptr &replaced) {
    // Fills the player from the reply, then stores it with its progress in one transaction. It
    // becomes the current player after the commit, so memory and database change together or stay
    // as they were.
    updatePlayer(*player, playerDict);
    const Value progress = member(playerDict, Key::Progress);
    const LFPlayerProgressRecord::Entries entries =
        LFPlayerProgressRecord::readEntries(m_event->oid, player->uuid, progress);
    const bool committed = m_databaseQueue.inTransaction([&](KVQDatabase &db, bool &rollback) {
        rollback = !writeAll(db, {player}, false);
        // The merge passes the player that gives way. When the service answers with the same uuid
        // there is nothing to remove, and a delete would hit the row that was just saved.
        if (!rollback && replaced && replaced->uuid != player->uuid)
            rollback = !writeAll(db, {replaced}, true);
        // Just an array replaces the stored records. A reply whose progress is absent or of
        // another kind updates the player and leaves its records alone.
        if (!rollback && progress.isArray()) {
            rollback = !LFPlayerProgressRecord::deleteAllBut(db, entries) ||
                       !writeAll(db, DataObjects(entries.records.begin(), entries.records.end()), false);
        }
    });
    if (committed)
        setCurrentPlayer(player);
    return committed;
}

void LFGameDatasource::updatePlayer(LFPlayer &player, const Value::Object &playerDict) const {
    // A number missing from the reply leaves the player's own value in place, so a reply without a
    // rank does not erase the known one.
    if (const auto rank = number(playerDict, Key::Rank))
        player.rank = rank;
    if (const auto score = number(playerDict, Key::Score))
        player.score = score;
    // The two choices come from the current player and not from the reply. This matters in a
    // merge, where the player passed in is new and does not carry them yet.
    const LFPlayer::Ptr current = currentPlayer();
    player.playerVisible = current->playerVisible;
    player.gameOptOut = current->gameOptOut;
}

// The player

void LFGameDatasource::execute(Completion step) {
    // Runs the step at once for a registered player and otherwise after the registration, with its
    // result. A step may thus run in the caller's own job or in a later one.
    const LFPlayer::Ptr player = currentPlayer();
    if (player->isRegistered())
        step(true);
    else
        registerOfflinePlayer(player, std::move(step));
}

void LFGameDatasource::registerOfflinePlayer(const LFPlayer::Ptr &player, Completion completion) {
    {
        const std::scoped_lock lock(m_mutex);
        // A list, even an empty one, means that a registration is under way, and no list means
        // that there is none. A second request waits for the running one's result, so the player
        // is not registered twice at the same time.
        if (m_registrationWaiters) {
            m_registrationWaiters->append(std::move(completion));
            return;
        }
        m_registrationWaiters = QList<Completion>{std::move(completion)};
    }
    LFGameHttpClient::registerLocalPlayer(
        m_event->oid, player->uuid, player->gameOptOut.value_or(false), player->playerVisible.value_or(true),
        [self = shared_from_this(), player](const LFGameServerResponse &response) {
            self->m_queue.async([self, player, response] {
                bool registered = false;
                // A wipe of the user's data meanwhile has put a new local player in its place, which stays.
                const bool isCurrent = self->currentPlayer()->uuid == player->uuid;
                if (!isCurrent)
                    logInfo("The registration of game player %@ came after it was replaced, and is dropped",
                            player->uuid);
                // The reply is looked at just while the player that was sent is still current. In
                // the other cases made stays null, nothing is written and the waiters hear false.
                const auto playerDict = isCurrent && response.json ? object(*response.json, Key::Player) : std::nullopt;
                const auto made =
                    playerDict ? LFPlayer::playerFromDictionary(self->m_event->oid, *playerDict) : nullptr;
                // A player registered without a token could never speak for itself, nor be registered again.
                if (made && !lf_hasText(made->accessToken)) {
                    logError("The registration of game player %@ answered no token, so the player stays local",
                             player->uuid);
                } else if (made) {
                    made->isLocal = false;
                    // The service may answer with another uuid. If local player A comes back as B,
                    // then B is saved, A is deleted and A's actions and progress move to B, all in
                    // one transaction. If A comes back as A, the save alone is enough.
                    registered = self->m_databaseQueue.inTransaction([&](KVQDatabase &db, bool &rollback) {
                        rollback = !writeAll(db, {made}, false) ||
                                   (made->uuid != player->uuid &&
                                    (!writeAll(db, {player}, true) || !renamePlayer(db, player->uuid, made->uuid)));
                    });
                    if (registered)
                        self->setCurrentPlayer(made);
                }
                QList<Completion> waiters;
                {
                    const std::scoped_lock lock(self->m_mutex);
                    // The list is taken away before the waiters run, so a waiter that asks for a
                    // registration again starts a new one instead of joining a finished one.
                    waiters = std::exchange(self->m_registrationWaiters, std::nullopt).value_or(QList<Completion>());
                }
                for (const Completion &waiter : waiters) {
                    if (waiter)
                        waiter(registered);
                }
            });
        });
}

void LFGameDatasource::handlePlayerLogin(const Notice &notice) {
    const Value success = notice.userInfo.value(u"success"_s);
    const auto user = m_event->user();
    // A sign-in that failed, or whose notice carries no boolean for success, changes nothing: the
    // game goes on with the local player.
    if (!user || !success.isBool() || !success.toBool() || !user->isAuthenticated())
        return;
    // The token is remembered now. Compared again after the merge, it shows whether the same
    // sign-in still lasts.
    later([user, token = user->accessToken()](const Self &self) {
        // The merge needs the local player's own token, which it gets by being registered, so
        // execute goes first.
        self->execute([weak = std::weak_ptr(self), user, token](bool registered) {
            const Self self = weak.lock();
            if (!self || !registered)
                return;
            // The player handed over is ignored. After a merge that failed, the sign-in is
            // therefore still reported and the settings are still sent.
            self->mergeCurrentUserWithAnonymousPlayer(user, [weak, user, token](const LFPlayer::Ptr &) {
                const Self self = weak.lock();
                if (!self)
                    return;
                // A sign-in that ended meanwhile is not the next person's to count.
                if (user->isAuthenticated() && user->accessToken() == token)
                    LFActionHandler::actionOccured(
                        std::make_shared<LFPlayerAction>(GameTrigger::SignupLogin, self->m_event));
                // Queued so that currentPlayer() is read in a job of its own, after the merge's
                // callback has returned. The notice goes out once the settings request is
                // answered, whatever its result, so observers hear of the sign-in even when that
                // request fails.
                self->later([](const Self &self) {
                    self->updatePlayersSettings(self->currentPlayer(), [](bool) {
                        notifications().post(kKVQUserHTTPClientNotificationUserMergeKey);
                    });
                });
            });
        });
    });
}

void LFGameDatasource::mergeCurrentUserWithAnonymousPlayer(const std::shared_ptr<User> &user,
                                                           std::function<void(LFPlayer::Ptr)> completion) {
    const MaybeText userToken = user->accessToken();
    const LFPlayer::Ptr anonymous = currentPlayer();
    const MaybeText anonymousToken = anonymous->accessToken;
    // Tested before the hold is set up, so this exit needs no finishMerge.
    if (!lf_hasText(userToken) || !anonymousToken) {
        logError("Do not have the required information needed to successfully merge the players together.");
        completion(nullptr);
        return;
    }
    // What is counted from here on would be counted for the anonymous player, whose progress the merge replaces.
    {
        const std::scoped_lock lock(m_mutex);
        // A second merge must not start a new list, since that would throw away the steps which
        // the first one holds.
        if (!m_heldDuringMerge)
            m_heldDuringMerge.emplace();
    }
    // The local player's actions have to be on the service before the merge, because the reply's
    // progress then replaces what is stored here.
    syncGameProgress([weak = weak_from_this(), user, anonymous, userToken, anonymousToken, completion](bool synced) {
        const Self self = weak.lock();
        if (!self) {
            completion(nullptr);
            return;
        }
        if (!synced) {
            // From the start of the hold, an exit that still has the datasource must call this.
            // Otherwise recordAction would put every further action aside and none would count.
            self->finishMerge();
            completion(nullptr);
            return;
        }
        LFGameHttpClient::mergeUserWithAnonymousPlayer(
            self->m_event->oid, userToken, anonymousToken,
            [self, user, anonymous, userToken, completion](const LFGameServerResponse &response) {
                self->m_queue.async([self, user, anonymous, userToken, completion, response] {
                    const auto playerDict = response.json ? object(*response.json, Key::Player) : std::nullopt;
                    // Without the uuid of the resulting player there is nobody to switch to, so a
                    // reply lacking it leaves the current player in place.
                    const MaybeText uuid = playerDict ? id(*playerDict, Key::Uuid) : std::nullopt;
                    // A sign-out meanwhile has put a new local player in the place of the anonymous one: whoever
                    // plays next must not count for the attendee who left.
                    const bool isCurrent = self->currentPlayer()->uuid == anonymous->uuid && user->isAuthenticated() &&
                                           user->accessToken() == userToken;
                    if (!isCurrent) {
                        logInfo("The merge of game player %@ came after the sign-in ended, and is dropped",
                                anonymous->uuid);
                    } else if (!response.isSuccess()) {
                        logError("There was an error merging players with registered users.  You should investigate.");
                    } else if (!uuid) {
                        logError("The merge answered no player uuid, so the game's player stays.");
                    } else {
                        // The merged player speaks to the service with the user's token from here
                        // on, in place of the anonymous one. Score and rank are filled in by
                        // replaceProgress.
                        auto merged = std::make_shared<LFPlayer>(uuid, userToken, self->m_event->oid);
                        merged->isLocal = false;
                        if (!self->replaceProgress(*playerDict, merged, self->currentPlayer()))
                            logError("There's been an error handling player merge: %@",
                                     self->m_databaseQueue.inDatabase([](KVQDatabase &db) { return db.lastError(); }));
                    }
                    // Comes after the switch of players, so the held actions are counted for the
                    // merged player when there is one, and for the former player when the merge
                    // failed.
                    self->finishMerge();
                    completion(self->currentPlayer());
                });
            });
    });
}

void LFGameDatasource::updatePlayersSettings(const LFPlayer::Ptr &player, Completion completion) {
    const MaybeText token = player->accessToken;
    if (!token) {
        logError("Do not have all information needed in order to update player settings on the server.");
        complete(completion, false);
        return;
    }
    // The values are copied before the job is queued, so the request sends what the player had at
    // the time of the call.
    const MaybeText uuid = player->uuid;
    const bool playerVisible = player->playerVisible.value_or(true);
    const bool gameOptOut = player->gameOptOut.value_or(false);
    m_queue.async([self = shared_from_this(), uuid, token, playerVisible, gameOptOut, completion] {
        // Takes the choices into memory if this player is still the current one; the request for a
        // replaced player is sent all the same. The database is left to storePlayersSettings.
        if (uuid == self->currentPlayer()->uuid) {
            const LFPlayer::Ptr changed = self->copyOfCurrentPlayer();
            changed->playerVisible = playerVisible;
            changed->gameOptOut = gameOptOut;
            self->setCurrentPlayer(changed);
        }
        // Requests go out one after the other, in the order of the calls. Leaving the game and
        // coming back at once must reach the service in that order, or the older choice could win.
        // List and flag are used in queue jobs alone and need no lock.
        self->m_settingsToSend.append({uuid, token, playerVisible, gameOptOut, completion});
        if (!self->m_isSendingSettings)
            self->sendNextPlayersSettings();
    });
}

void LFGameDatasource::sendNextPlayersSettings() {
    // The flag falls when the list runs empty, and the next updatePlayersSettings then starts the
    // sending again.
    m_isSendingSettings = !m_settingsToSend.isEmpty();
    if (!m_isSendingSettings)
        return;
    const SettingsToSend next = m_settingsToSend.takeFirst();
    LFGameHttpClient::updatePlayerSettings(
        m_event->oid, next.uuid, next.token,
        {{rawValue(Key::PlayerVisible), next.playerVisible}, {rawValue(Key::GameOptOut), next.gameOptOut}},
        [weak = weak_from_this(), uuid = next.uuid,
         completion = next.completion](const LFGameServerResponse &response) {
            const Self self = weak.lock();
            if (!self) {
                complete(completion, false);
                return;
            }
            self->later(
                [uuid, response, completion](const Self &self) {
                    const auto playerDict =
                        response.isSuccess() && response.json ? object(*response.json, Key::Player) : std::nullopt;
                    // The visibility is taken from a successful reply that holds it as a boolean.
                    // In the other cases the value stays empty and the player keeps what it has.
                    const Value visible = playerDict ? member(*playerDict, Key::Visible) : Value();
                    // The place on the leaderboard is the sent player's: one that replaced it meanwhile keeps its own.
                    if (visible.isBool() && self->currentPlayer()->uuid == uuid) {
                        const LFPlayer::Ptr changed = self->copyOfCurrentPlayer();
                        changed->visible = visible.toBool();
                        changed->saveInDatabaseQueue(self->m_databaseQueue);
                        self->setCurrentPlayer(changed);
                    }
                    complete(completion, response.isSuccess());
                    // Goes on whatever the result was, so one failed request does not hold up
                    // those behind it.
                    self->sendNextPlayersSettings();
                },
                [completion] { complete(completion, false); });
        });
}

void LFGameDatasource::storePlayersSettings(bool gameOptOut, bool playerVisible, Completion completion) {
    later(
        [gameOptOut, playerVisible, completion](const Self &self) {
            MaybeError error;
            const bool saved = self->m_databaseQueue.inDatabase([&](KVQDatabase &db) {
                // Changes the stored row itself. With no stored player nothing is saved, which the
                // job logs before it goes on.
                const LFPlayer::Ptr stored = LFPlayer::gamePlayer(db);
                if (!stored)
                    return false;
                stored->gameOptOut = gameOptOut;
                stored->playerVisible = playerVisible;
                return stored->saveInDatabase(db, &error);
            });
            // A failed save is logged but does not stop the change: the choices still go into
            // memory and to the service. The completion reports the service's answer and not the
            // save.
            if (!saved)
                logError("Unable to save player to the database. %@", error);
            // In the same job, so that no later save of the current player brings back the earlier choices.
            const LFPlayer::Ptr changed = self->copyOfCurrentPlayer();
            changed->gameOptOut = gameOptOut;
            changed->playerVisible = playerVisible;
            self->setCurrentPlayer(changed);
            self->updatePlayersSettings(changed, completion);
        },
        [completion] { complete(completion, false); });
}

void LFGameDatasource::addPointsToPlayerScore(qint64 points, Job completion) {
    later(
        [points, completion](const Self &self) {
            const LFPlayer::Ptr changed = self->copyOfCurrentPlayer();
            // A missing score counts as 0, so adding 5 to it gives 5. The current player is
            // swapped after the save worked, which keeps memory from running ahead of the
            // database.
            changed->score = changed->score.value_or(0) + points;
            if (changed->saveInDatabaseQueue(self->m_databaseQueue))
                self->setCurrentPlayer(changed);
            else
                logError("Could not update the player points in the db.");
            // Called after a failed save as well; the completion carries no result, so the caller
            // has to read the player's score to learn of it.
            complete(completion);
        },
        completion);
}

void LFGameDatasource::resetCurrentPlayer(Completion completion) {
    later(
        [completion](const Self &self) {
            // Deletes the records and actions of the whole tables, not just the current player's,
            // and happens before the request. They are therefore gone even when the service cannot
            // be reached.
            self->m_databaseQueue.inTransaction([](KVQDatabase &db, bool &) {
                LFPlayerProgressRecord::deleteAll(db);
                LFPlayerAction::deleteAll(db);
            });
            const LFPlayer::Ptr player = self->currentPlayer();
            // Two cases end here. A local player answers true, and a registered one without a
            // token answers false, because its progress on the service cannot be reset.
            if (!player->isRegistered() || !player->hasToken()) {
                // A local player has nothing on the service to reset.
                complete(completion, !player->isRegistered());
                return;
            }
            LFGameHttpClient::resetPlayerProgress(
                self->m_event->oid, player->uuid, player->accessToken,
                [completion](const LFGameServerResponse &response) { complete(completion, response.isSuccess()); });
        },
        [completion] { complete(completion, false); });
}

void LFGameDatasource::removeCachedPlayer(Job completion) {
    later(
        [completion](const Self &self) {
            const LFPlayer::Ptr former = self->currentPlayer();
            // The new uuid is also what ends work for the former player: replies still on their
            // way compare uuids and are dropped. The new player stays local until execute
            // registers it.
            const auto player = std::make_shared<LFPlayer>(newUuid(), std::nullopt, self->m_event->oid);
            self->m_databaseQueue.inTransaction([&](KVQDatabase &db, bool &) {
                // A sign-out empties the player table first, and a row that is gone is deleted already.
                if (former && LFPlayer::countOfObjectsInDatabase(db, {{"uuid", former->uuid}}) > 0)
                    writeAll(db, {former}, true);
                writeAll(db, {player}, false);
            });
            // Set whatever the transaction did, so that the former player is no longer the current
            // one in memory.
            self->setCurrentPlayer(player);
            complete(completion);
        },
        completion);
}

// The leaderboard

namespace {

LFLeaderboard parseLeaderboardDictionary(const Value::Object &dictionary) {
    LFLeaderboard board;
    if (const auto me = object(dictionary, Key::Me))
        board.currentPlayer = LFRankedPlayer::fromDictionary(*me);
    // A reply without a list of players leaves rankedPlayers untouched, which is not the same as
    // setting it from an empty list. The stable sort keeps the service's order among entries that
    // compare equal.
    if (const auto players = objects(dictionary, Key::Players)) {
        QList<LFRankedPlayer> ranked = LFRankedPlayer::createRankedPlayerList(*players);
        std::stable_sort(ranked.begin(), ranked.end());
        board.rankedPlayers = std::move(ranked);
    }
    return board;
}

} // namespace

void LFGameDatasource::fetchLeaderboard(std::function<void(const LFLeaderboard &, bool)> completion) {
    const auto deliver = [completion](const LFLeaderboard &board, bool didError) {
        if (completion)
            LFPerformOnMainThread([completion, board, didError] { completion(board, didError); });
    };
    later(
        [deliver](const Self &self) {
            // The leaderboard is asked for with the player's token, so a local player is
            // registered first. If that fails, the completion gets an empty board with the error
            // flag set.
            self->execute([weak = std::weak_ptr(self), deliver](bool registered) {
                const Self self = weak.lock();
                const LFPlayer::Ptr player = self ? self->currentPlayer() : nullptr;
                // The test for the datasource has to come first, since player is null without it
                // and the later tests look into both.
                if (!self || !lf_hasText(self->m_event->oid) || !player->hasToken() || !registered) {
                    deliver({}, true);
                    return;
                }
                LFGameHttpClient::fetchGameLeaderboardForEvent(
                    self->m_event->oid, player->accessToken, [weak, deliver](const LFGameServerResponse &response) {
                        // A reply that is no object is a broken one, not an empty board.
                        if (!response.isSuccess() || !response.json)
                            deliver({}, true);
                        else if (!weak.lock())
                            deliver({}, false);
                        else
                            deliver(parseLeaderboardDictionary(*response.json), false);
                    });
            });
        },
        [deliver] { deliver({}, true); });
}

} // namespace qh
