#pragma once

#include "game/LFPlayer.h"
#include "lists/LFListViewModel.h"
#include "model/event/Event.h"
#include "platform/Dispatch.h"

namespace qh {

/// The "Game" switch: on while the attendee takes part.
class LFGameEnabledCellViewModel : public LFListCellViewModel {
public:
    static inline const QString kKey = u"GameEnabled"_s;
    explicit LFGameEnabledCellViewModel(bool gameOptOut) : gameEnabled(!gameOptOut) {}
    void valuesChanged(const Value::Object &values) override;
    /// What leaving or rejoining does, for the text under the switch.
    QString helpText() const;
    QString helpIdentifier() const;

    bool gameEnabled;
};

/// The "Compete on the Leaderboard" switch: on while the attendee wants to be listed.
class LFCompeteOnLeaderboardCellViewModel : public LFListCellViewModel {
public:
    static inline const QString kKey = u"CompeteOnLeaderboard"_s;
    explicit LFCompeteOnLeaderboardCellViewModel(bool playerVisible) : competeOnLeaderboard(playerVisible) {}
    void valuesChanged(const Value::Object &values) override;

    bool competeOnLeaderboard;
};

/// The settings of an open event: whether the attendee plays its game, and whether on the leaderboard. A change is
/// stored at once and sent to the game service.
class LFSettingsViewModel : public LFListViewModel {
public:
    explicit LFSettingsViewModel(Event::Ptr event);

    /// The stored player as read for the list, with the user's changes since; absent without one.
    const LFPlayer::Ptr &player() const { return m_player; }

protected:
    QList<LFSectionViewModel> createList(Job &handOver) override;

private:
    LFListCellViewModel::Ptr createGameEnabledCellViewModel(const LFPlayer &player);
    LFListCellViewModel::Ptr createCompeteOnLeaderboardCellViewModel(const LFPlayer &player);
    void gameSwitchChanged(const LFListCellViewModel::Ptr &updated);
    void leaderboardSwitchChanged(const LFListCellViewModel::Ptr &updated);
    /// Queues the two choices as they are now.
    void savePlayer();

    LFPlayer::Ptr m_player;
};

} // namespace qh
