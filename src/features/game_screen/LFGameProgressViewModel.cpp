/*
 * Fills the attendee's progress tab: a first section about the player, then a foldable one for
 * each achievement category. Loading only starts a background sync; the notice of its end, or of a
 * changed player, triggers a read of the local data, from which a worker builds the sections for
 * publish(). Folding travels from the header view to its section, on to this model, which sets the
 * flag, and from there to the controller, which adds or removes the rows.
 */
#include "features/game_screen/LFGameProgressViewModel.h"

#include "features/game_screen/GameHeaderViews.h"
#include "features/game_screen/GameRows.h"
#include "game/GameOperations.h"
#include "model/users/User.h"
#include "platform/Port.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "sync/scheduler/ProcessIdentifiers.h"

namespace qh {

QWidget *LFMyProgressCategorySection::createHeaderView() {
    auto *header = new LFCategoryHeaderView;
    header->setDelegate(this);
    const auto state =
        sectionCollapsed ? LFCategoryHeaderViewExpansionState::Collapsed : LFCategoryHeaderViewExpansionState::Expanded;
    // A header made while the section opens or closes turns its arrow on from where the one before left it.
    if (m_header)
        header->turnOnFrom(*m_header, state);
    else
        header->setExpansionState(state, false);
    // Kept as the starting point for the next header's arrow, since each call makes a new view.
    m_header = header;
    return header;
}

void LFMyProgressCategorySection::headerExpansionStateChanged(LFCategoryHeaderView &,
                                                              LFCategoryHeaderViewExpansionState state) {
    // The section only passes the wish on; the model changes sectionCollapsed. Until
    // loadProgressFromDb has set the delegate, a tap folds nothing.
    if (LFGameTableSectionDelegate *model = delegate()) {
        if (state == LFCategoryHeaderViewExpansionState::Collapsed)
            model->sectionShouldCollapse(*this);
        else
            model->sectionShouldExpand(*this);
    }
}

LFGameProgressViewModel::LFGameProgressViewModel(Event::Ptr event) : LFGameListViewModel(std::move(event)) {
    // The handlers use a bare this, so their registration is tied to m_lifetime. Both notices lead
    // to the same read, and a second one with an unchanged shape just updates the rows in place.
    notifications().observe(kLFGameProgressSyncOperationCompleteNotification, m_lifetime,
                            [this](const Notice &) { loadProgressFromDb(); });
    // The player's choices are stored on the game's queue, which may be after the sync of the tab's first load.
    notifications().observe(kLFGameCurrentPlayerDidChangeNotification, m_lifetime,
                            [this](const Notice &) { loadProgressFromDb(); });
}

void LFGameProgressViewModel::fetchData() {
    // Without a game no sync will report back, so the tab says at once that there is nothing to wait for.
    if (!game()) {
        finishWithoutChange();
        return;
    }
    // Nothing is published here: the rows arrive through the observer set up in the constructor.
    // Without a manager no sync starts, so loading is ended at once to take the spinner down.
    if (const auto manager = port<BackgroundManagers>().eventBackgroundManager())
        manager->runBackgroundProcessWithIdentifier(kLFGameUserProgressOperation);
    else
        finishWithoutChange();
}

void LFGameProgressViewModel::loadProgressFromDb() {
    const auto game = this->game();
    if (!game) {
        finishWithoutChange();
        return;
    }
    // The game is captured strongly because its player is asked for once the categories have come,
    // while the model is held weakly so that a closed tab is not kept alive by the read.
    game->fetchAllLocalCategoriesWithAchievementsAndProgress(
        [weakSelf = weak_from_this(), game](const LFAchievementCategory::List &categories) {
            const auto self = std::static_pointer_cast<LFGameProgressViewModel>(weakSelf.lock());
            if (!self)
                return;
            const LFPlayer::Ptr player = game->currentPlayer();
            const bool optedOut = player->gameOptOut.value_or(false);
            // The builder runs on a worker, so the event, player and categories are fetched
            // beforehand and handed over by value.
            self->publish([weakSelf, event = self->event(), game, player, categories, optedOut] {
                LFGameTableSections sections = createTableModel(event, game, *player, categories);
                // The sections answer to the view model, which lives on the main thread; they are only built here.
                if (const auto self = std::static_pointer_cast<LFGameProgressViewModel>(weakSelf.lock())) {
                    // If the model is gone the sections stay without a delegate, which does no
                    // harm, as publish() then drops them.
                    for (const LFGameTableSection::Ptr &section : sections)
                        section->setDelegate(self.get());
                }
                return Content{sections,
                               optedOut ? LFGameListViewModelState::GameOptOut : LFGameListViewModelState::Online};
            });
        });
}

LFGameTableSections LFGameProgressViewModel::createTableModel(const Event::Ptr &event,
                                                              const std::shared_ptr<LFGameDatasource> &game,
                                                              const LFPlayer &player,
                                                              const LFAchievementCategory::List &categories) {
    QList<LFGameEntityCellViewModel::Ptr> rows;
    if (game)
        rows.append(std::make_shared<LFGameCountdownClockCellViewModel>(game));
    // An attendee who opted out gets a single section without a header: the clock, if there is a
    // game, and the disabled row. An unset choice counts as taking part.
    if (player.gameOptOut.value_or(false)) {
        rows.append(std::make_shared<LFGameDisabledCellViewModel>());
        return {std::make_shared<LFGameTableSection>(0, nullptr, rows)};
    }
    const std::shared_ptr<User> user = event ? event->user() : nullptr;
    const bool signedIn = user && user->isAuthenticated();
    rows.append(std::make_shared<LFGameUserProfileCellViewModel>(user));
    // The row gets its own copy of the player, so later changes to the player reach it only with
    // the next build.
    rows.append(std::make_shared<LFGameStatsCellViewModel>(std::make_shared<LFPlayer>(player), signedIn, categories));
    // With a game, a signed-in attendee has three rows here (clock, profile, stats) and an
    // anonymous one has four.
    if (!signedIn)
        rows.append(std::make_shared<LFGameLoginCellViewModel>());

    LFGameTableSections sections{std::make_shared<LFGameTableSection>(0, nullptr, rows)};
    for (int i = 0; i < categories.size(); ++i) {
        QList<LFGameEntityCellViewModel::Ptr> achievements;
        // A category whose achievements are missing still gets its section and header, only
        // without rows.
        for (const LFAchievement::Ptr &achievement : categories[i]->achievements.value_or(LFAchievement::List()))
            achievements.append(std::make_shared<LFAchievementCellViewModel>(achievement));
        // Section 0 holds the player's rows, so category i becomes section i + 1; the number must
        // match its place in the list, because row paths are made from it.
        auto section = std::make_shared<LFMyProgressCategorySection>(
            i + 1, std::make_shared<LFCategoryHeaderViewModel>(categories[i]), achievements);
        // Only the first category starts open: of three, section 1 is open and 2 and 3 are folded.
        // If the user has opened section 2 meanwhile, the folds differ and the next build is told
        // as a full load.
        section->sectionCollapsed = i != 0;
        sections.append(section);
    }
    return sections;
}

void LFGameProgressViewModel::sectionShouldExpand(LFGameTableSection &section) {
    // The flag changes before the controller is told, because the table takes its row counts from
    // it; in the old state the count would not fit the rows being added.
    section.sectionCollapsed = false;
    if (LFGameListViewModelDelegate *controller = delegate())
        controller->addRows(*this, section.indexPathsForCells());
}

void LFGameProgressViewModel::sectionShouldCollapse(LFGameTableSection &section) {
    // Set first here too, so the section already reports no rows while the table removes them. A
    // folding without a controller is still remembered.
    section.sectionCollapsed = true;
    if (LFGameListViewModelDelegate *controller = delegate())
        controller->removeRows(*this, section.indexPathsForCells());
}

} // namespace qh
