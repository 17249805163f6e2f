#pragma once

#include "game/LFEventGame.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

#include <QSet>

#include <mutex>

namespace qh {

class User;

/// Posted on the main thread once a sign-in has been handled by the game, whether the players merged or not.
inline const QString kKVQUserHTTPClientNotificationUserMergeKey = u"KVQUserHTTPClientNotificationUserMergeKey"_s;

/// Posted on the main thread after the current player's score, rank or choices have changed, whoever changed them.
inline const QString kLFGameCurrentPlayerDidChangeNotification = u"LFGameCurrentPlayerDidChangeNotification"_s;

/// One entry of a leaderboard, never stored.
struct LFRankedPlayer {
    /// Null unless "score" is a number and "uuid" a text. A player without a picture has no avatar address.
    static std::optional<LFRankedPlayer> fromDictionary(const Value::Object &entry);
    static QList<LFRankedPlayer> createRankedPlayerList(const QList<Value::Object> &entries);

    MaybeText playerName;
    qint64 score = 0;
    MaybeText avatarUrl;
    qint64 rank = 0;
    QString uuid;

    friend auto operator<=>(const LFRankedPlayer &left, const LFRankedPlayer &right) {
        return left.rank <=> right.rank;
    }
    friend bool operator==(const LFRankedPlayer &left, const LFRankedPlayer &right) { return left.rank == right.rank; }
};

/// The players the service lists, by rank, and the current player's own entry.
struct LFLeaderboard {
    std::optional<QList<LFRankedPlayer>> rankedPlayers;
    std::optional<LFRankedPlayer> currentPlayer;
};

/// An open event's game: its database, its one player, and the work with the game service.
///
/// Every operation returns at once and queues one job on the datasource's serial queue; completions run on the main
/// thread, also when the datasource has gone meanwhile. Other threads read the current player through a lock; only
/// jobs of the queue replace it.
class LFGameDatasource : public std::enable_shared_from_this<LFGameDatasource> {
public:
    using Completion = std::function<void(bool success)>;

    /// Loads the event's stored player, or stores and registers a new one, and handles the user's sign-ins.
    static std::shared_ptr<LFGameDatasource> make(std::shared_ptr<Event> event);
    /// The same on another database, without the sign-in handling.
    static std::shared_ptr<LFGameDatasource> make(std::shared_ptr<Event> event, KVQDatabaseQueue databaseQueue);
    /// The open event's datasource, or null when none is open or it is another event's.
    static std::shared_ptr<LFGameDatasource> forEvent(const Event &event);

    ~LFGameDatasource();

    const std::shared_ptr<Event> &event() const { return m_event; }
    const KVQDatabaseQueue &databaseQueue() const { return m_databaseQueue; }
    SerialQueue &backgroundOperationQueue() { return m_queue; }
    /// Never null.
    LFPlayer::Ptr currentPlayer() const;

    // The player.

    /// Clears the player's progress here and on the service.
    void resetCurrentPlayer(Completion completion);
    void addPointsToPlayerScore(qint64 points, Job completion = {});
    /// Replaces the player by a new local one.
    void removeCachedPlayer(Job completion = {});
    /// Sends the player's leaderboard and opt-out choices, and keeps them when it is the current player.
    void updatePlayersSettings(const LFPlayer::Ptr &player, Completion completion);
    /// The user's two choices: stores them in the player's row as it is now, leaving what the game wrote there, makes
    /// them the current player's, and sends them. The completion tells whether the service took them.
    void storePlayersSettings(bool gameOptOut, bool playerVisible, Completion completion);

    // The configuration.

    /// Downloads the settings document and replaces the stored configuration with it, all or nothing.
    void fetchGameJson(Completion completion);
    void localGameConfiguration(std::function<void(LFEventGame::Ptr)> completion);
    /// Synchronous: empties the four configuration tables.
    bool clearEventSettingsTables();

    // Progress.

    /// The achievements that count the trigger, each with its rule and the player's progress, if any.
    void fetchAchievementsForCurrentPlayerWithProgress(const QString &triggerName, bool filterCompleted,
                                                       std::function<void(LFAchievement::List)> completion);
    /// Every category by position, each with its achievements by position.
    void
    fetchAllLocalCategoriesWithAchievementsAndProgress(std::function<void(LFAchievementCategory::List)> completion);
    /// Counts one report in one job: raises the progress of every achievement it counts for, stores that with the
    /// action and pays the points of those it completes, all or nothing. Answers those completed, on the main thread.
    void recordAction(const std::shared_ptr<LFPlayerAction> &action,
                      std::function<void(LFAchievement::List completed)> completion);
    /// Sends the stored actions, then replaces the progress, rank and score by the service's. One runs at a time; a
    /// call made meanwhile waits for the next run.
    void syncGameProgress(Completion completion);
    void fetchLeaderboard(std::function<void(const LFLeaderboard &, bool didError)> completion);

    // Records. Each list is written in one transaction; success means every object was.

    void saveObjects(const DataObjects &objects, Completion completion = {});
    void deleteObjects(const DataObjects &objects, Completion completion = {});

private:
    struct Private {};

public:
    LFGameDatasource(Private, std::shared_ptr<Event> event, KVQDatabaseQueue databaseQueue);

private:
    using Self = std::shared_ptr<LFGameDatasource>;
    using Step = std::function<void(const Self &self)>;

    void start(bool observesSignIn);
    /// Runs the step on the serial queue while the datasource lives; else `whenGone`, on the main thread.
    void later(Step step, Job whenGone = {});
    void setCurrentPlayer(LFPlayer::Ptr player);
    /// A copy of the current player, to change and then store.
    LFPlayer::Ptr copyOfCurrentPlayer() const;

    /// On the serial queue: registers a still-local player first.
    void execute(Completion step);
    void registerOfflinePlayer(const LFPlayer::Ptr &player, Completion completion);
    void handlePlayerLogin(const Notice &notice);
    /// On the serial queue: runs the step now, or once the merge under way has replaced the player.
    void afterMerge(Step step);
    /// Runs what the merge held, in order, on the serial queue.
    void finishMerge();
    void mergeCurrentUserWithAnonymousPlayer(const std::shared_ptr<User> &user,
                                             std::function<void(LFPlayer::Ptr mergedPlayer)> completion);
    /// Takes rank and score from the service's player, and keeps the current player's choices.
    void updatePlayer(LFPlayer &player, const Value::Object &playerDict) const;
    /// Replaces the configuration in one transaction.
    bool saveGameInfo(const Value::Object &document);
    bool clearTables(KVQDatabase &db, const QStringList &tables);

    /// On the serial queue: sends the oldest settings waiting, one request at a time, so that the service takes them
    /// in the order in which they were made.
    void sendNextPlayersSettings();

    void runSync();
    /// `sent` holds the uuids of the actions that this sync has posted already.
    void syncActionsPerformed(const LFPlayerAction::List &actions, Completion completion, QSet<QString> sent = {});
    void fetchAllProgressFromServer(const LFPlayer::Ptr &player, Completion completion, QSet<QString> sent = {});
    /// Replaces the progress rows when there is a list, and rank and score, in one transaction.
    /// The player then becomes the current one, and its row replaces that of `replaced`.
    bool replaceProgress(const Value::Object &playerDict, const LFPlayer::Ptr &player,
                         const LFPlayer::Ptr &replaced = nullptr);

    std::shared_ptr<Event> m_event;
    KVQDatabaseQueue m_databaseQueue;
    SerialQueue m_queue;

    mutable std::mutex m_mutex;
    LFPlayer::Ptr m_currentPlayer;
    /// Those who wait for the registration under way.
    std::optional<QList<Completion>> m_registrationWaiters;
    /// What waits for the merge under way, if one is.
    std::optional<QList<Step>> m_heldDuringMerge;
    bool m_isSyncing = false;
    QList<Completion> m_syncWaiters;

    struct SettingsToSend {
        MaybeText uuid;
        MaybeText token;
        bool playerVisible = true;
        bool gameOptOut = false;
        Completion completion;
    };
    QList<SettingsToSend> m_settingsToSend;
    bool m_isSendingSettings = false;
};

} // namespace qh
