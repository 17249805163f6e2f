/*
 * Asks the game for the leaderboard and turns the reply into table sections. fetchData gathers the
 * player, the reply and the sign-in state, and the static createTableModel works from those
 * arguments, so it can run in the closure handed to publish without touching the view model.
 * Section 0 holds the countdown and any message row, section 1 the ranked players, and section 2
 * the attendee's own row when section 1 has none for them.
 */
#include "features/game_screen/LFLeaderboardViewModel.h"

#include "features/game_screen/GameHeaderViews.h"
#include "features/game_screen/GameRows.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/users/User.h"

namespace qh {
namespace {

// Either row may be missing: the clock when there is no game, the second when below is null.
LFGameTableSection::Ptr countdownSection(const std::shared_ptr<LFGameDatasource> &game,
                                         const LFGameEntityCellViewModel::Ptr &below = nullptr) {
    QList<LFGameEntityCellViewModel::Ptr> rows;
    if (game)
        rows.append(std::make_shared<LFGameCountdownClockCellViewModel>(game));
    if (below)
        rows.append(below);
    return std::make_shared<LFGameTableSection>(0, nullptr, rows);
}

bool isSignedIn(const Event &event) {
    const std::shared_ptr<User> user = event.user();
    return user && user->isAuthenticated();
}

} // namespace

QWidget *LFLeaderboardSection::createHeaderView() {
    return new LFThemedTextHeaderView;
}

LFLeaderboardViewModel::LFLeaderboardViewModel(Event::Ptr event) : LFGameListViewModel(std::move(event)) {
    // A notice that carries a user is ignored; only one without a user asks again.
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, m_lifetime, [this](const Notice &notice) {
        if (!notice.userInfo.value(u"user"_s).object<User>())
            fetchData();
    });
    notifications().observe(kKVQUserHTTPClientNotificationUserMergeKey, m_lifetime,
                            [this](const Notice &) { fetchData(); });
}

void LFLeaderboardViewModel::fetchData() {
    const auto game = this->game();
    if (!game) {
        // There is nothing to ask, but the load still has to be ended.
        finishWithoutChange();
        return;
    }
    const LFPlayer::Ptr player = game->currentPlayer();
    game->fetchLeaderboard(
        [weakSelf = weak_from_this(), game, player](const LFLeaderboard &leaderboard, bool didError) {
            // Selecting a tab replaces its view model, so a reply may arrive after this one is
            // gone and is then dropped.
            const auto self = std::static_pointer_cast<LFLeaderboardViewModel>(weakSelf.lock());
            if (!self)
                return;
            const bool signedIn = isSignedIn(*self->event());
            self->publish([game, player, leaderboard, didError, signedIn] {
                TableModel model = createTableModel(game, *player, leaderboard, didError, signedIn);
                return Content{std::move(model.sections), model.state};
            });
        });
}

QColor LFLeaderboardViewModel::separatorColor() const {
    return state() == LFGameListViewModelState::Offline ? QColor(Qt::white) : LFGameListViewModel::separatorColor();
}

LFLeaderboardViewModel::TableModel
LFLeaderboardViewModel::createTableModel(const std::shared_ptr<LFGameDatasource> &game, const LFPlayer &player,
                                         const LFLeaderboard &leaderboard, bool didError, bool signedIn) {
    using State = LFGameListViewModelState;
    // The order decides: a failed request shows the offline row even to a player who has opted
    // out.
    if (didError)
        return {{countdownSection(game, std::make_shared<LFLeaderboardOfflineCellViewModel>())}, State::Offline};
    if (player.gameOptOut.value_or(false))
        return {{countdownSection(game, std::make_shared<LFGameDisabledCellViewModel>())}, State::GameOptOut};

    LFGameTableSections sections{countdownSection(game)};
    const std::optional<LFRankedPlayer> &me = leaderboard.currentPlayer;
    if (!me)
        return {sections, State::Online};

    QList<LFGameEntityCellViewModel::Ptr> topRows;
    bool found = false;
    for (const LFRankedPlayer &entry : leaderboard.rankedPlayers.value_or(QList<LFRankedPlayer>())) {
        auto row = std::make_shared<LFRankedPlayerCellViewModel>(entry);
        // Testing found first marks one row at most, even if a uuid occurs twice.
        if (!found && entry.uuid == me->uuid)
            row->isCurrentUser = found = true;
        topRows.append(row);
    }
    // From here found means that no separate section is needed. A visible, signed-in attendee
    // ranked 42nd, below a list of ten, leaves it false and gets section 2. A hidden player, or an
    // unlisted one who is not signed in, gets an extra row in section 1 instead, which sets it.
    if (found || signedIn) {
        if (!player.visible.value_or(true)) {
            topRows.append(std::make_shared<LFPlayerOffLeaderboardCellViewModel>(*me));
            found = true;
        }
    } else {
        topRows.append(std::make_shared<LFAnonymousPlayerCellViewModel>(*me));
        found = true;
    }
    sections.append(std::make_shared<LFLeaderboardSection>(
        1, std::make_shared<LFThemedHeaderViewModel>(QuillhavenStrings::GameTopTenTitle()), topRows));
    if (!found) {
        auto own = std::make_shared<LFRankedPlayerCellViewModel>(*me);
        own->isCurrentUser = true;
        sections.append(std::make_shared<LFLeaderboardSection>(
            2, std::make_shared<LFThemedHeaderViewModel>(QuillhavenStrings::YourRank()),
            QList<LFGameEntityCellViewModel::Ptr>{own}));
    }
    return {sections, State::Online};
}

} // namespace qh
