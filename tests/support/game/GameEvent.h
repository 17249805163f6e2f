#pragma once

#include "events/launch/KVQEventContextStore.h"
#include "game/LFActionHandler.h"
#include "game/LFGameDatasource.h"
#include "support/sync/SampleEvent.h"

#include <mutex>

namespace qh::test {

/// The banners that the game asked for, in order.
struct RecordedBanners final : AchievementBanners {
    struct Banner {
        MaybeText title;
        MaybeText message;
        qint64 points;
    };

    void showBanner(const MaybeText &title, const MaybeText &message, qint64 points) override {
        const std::scoped_lock lock(mutex);
        shown.push_back({title, message, points});
    }
    std::vector<Banner> banners() {
        const std::scoped_lock lock(mutex);
        return shown;
    }

    std::mutex mutex;
    std::vector<Banner> shown;
};

/// The sample event opened as the app opens it, with its game database, its game and the game's two processes, and
/// its player registered. Nobody is signed in unless a test says so.
class GameEvent : public SampleEvent {
public:
    GameEvent();
    explicit GameEvent(const Options &options);
    ~GameEvent();

    /// Opens the event's services; its game loads or makes the stored player.
    void open();
    /// Closes them, and the game with them.
    void close();
    const std::shared_ptr<LFGameDatasource> &game() const { return store->gameDatasource(); }
    LFPlayer::Ptr player() const { return game()->currentPlayer(); }

    /// Reports as a screen does.
    void report(GameTrigger trigger) const;
    /// Waits until what was reported and queued so far has been handled.
    void settle() const;
    /// Drops the cached player, as the app's wiring does once the user's data is gone, and answers whether the game
    /// then has its next one.
    bool replacePlayer() const;
    /// Downloads the settings and answers whether that succeeded.
    bool fetchSettings() const;
    bool sync() const;
    /// Replaces the service's rules by these achievements: uid, trigger, times and points each.
    void setRules(const QList<std::tuple<QString, QString, int, int>> &rules) const;

    /// The first column of a query of the game database, as text.
    QStringList column(const QString &sql) const;

    std::shared_ptr<KVQEventContextStore> store;
    RecordedBanners *banners = nullptr;
};

} // namespace qh::test
