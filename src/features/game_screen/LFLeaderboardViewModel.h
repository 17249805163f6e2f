#pragma once

#include "features/game_screen/LFGameListViewModel.h"
#include "game/LFGameDatasource.h"

namespace qh {

/// A section of the leaderboard under a themed title.
class LFLeaderboardSection : public LFGameTableSection {
public:
    using LFGameTableSection::LFGameTableSection;

protected:
    QWidget *createHeaderView() override;
};

/// The Leaderboard tab: the top of the list with the attendee's own place, or why there is none to show. It asks again
/// after a sign-out and once the anonymous player has been merged into the signed-in user.
class LFLeaderboardViewModel : public LFGameListViewModel {
public:
    explicit LFLeaderboardViewModel(Event::Ptr event);

    void fetchData() override;
    QColor separatorColor() const override;

    /// The sections for a reply, and the state they stand for. Runs on any thread.
    struct TableModel {
        LFGameTableSections sections;
        LFGameListViewModelState state;
    };
    static TableModel createTableModel(const std::shared_ptr<LFGameDatasource> &game, const LFPlayer &player,
                                       const LFLeaderboard &leaderboard, bool didError, bool signedIn);

private:
    Lifetime m_lifetime;
};

} // namespace qh
