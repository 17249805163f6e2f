#pragma once

#include "features/game_screen/LFGameListViewModel.h"
#include "kit/scrolling/Cell.h"

namespace qh {

/// The base of the game tabs' rows. Given a view model, it becomes its delegate, lets it load and shows it; it takes
/// the theme's colours now and after every change of them.
class LFGameCell : public Cell, public LFGameEntityCellViewModelDelegate {
public:
    LFGameCell();

    const LFGameEntityCellViewModel::Ptr &viewModel() const { return m_viewModel; }
    void setViewModel(LFGameEntityCellViewModel::Ptr viewModel);

protected:
    virtual void configureView() {}
    virtual void themeView() {}
    void layoutSubviews() override { themeView(); }

    template <class Row>
    std::shared_ptr<Row> rowModel() const {
        return std::dynamic_pointer_cast<Row>(m_viewModel);
    }

private:
    LFGameEntityCellViewModel::Ptr m_viewModel;
};

class TableView;

namespace gameCell {
inline const QString kCountdown = u"GameCountdownCell"_s;
inline const QString kDisabled = u"GameDisabledCell"_s;
inline const QString kRuleInfo = u"GameRuleInfoCell"_s;
inline const QString kUserProfile = u"GameUserProfileCell"_s;
inline const QString kLogin = u"GameLoginCell"_s;
inline const QString kStats = u"GameStatsCell"_s;
inline const QString kAchievement = u"AchievementCell"_s;
inline const QString kRankedPlayer = u"RankedPlayerCell"_s;
inline const QString kAnonymousPlayer = u"AnonymousPlayerCell"_s;
inline const QString kPlayerOffLeaderboard = u"PlayerOffLeaderboardCell"_s;
inline const QString kOffline = u"OfflineCell"_s;
} // namespace gameCell

/// Registers every game row's cell with the table under its reuse identifier.
void registerGameCells(TableView &table);

} // namespace qh
