#pragma once

#include "features/game_screen/GameHeaderViews.h"
#include "game/LFGameDatasource.h"

#include <QPointer>

namespace qh {

/// The section of one category of achievements, folded away under its header.
class LFMyProgressCategorySection : public LFGameTableSection, public LFCategoryHeaderViewDelegate {
public:
    using LFGameTableSection::LFGameTableSection;
    void headerExpansionStateChanged(LFCategoryHeaderView &header, LFCategoryHeaderViewExpansionState state) override;

protected:
    QWidget *createHeaderView() override;

private:
    QPointer<LFCategoryHeaderView> m_header;
};

/// The My Progress tab: the attendee's points, rank and achievements by category. Loading runs the progress sync; every
/// completed sync rebuilds the table from the game database.
class LFGameProgressViewModel : public LFGameListViewModel, public LFGameTableSectionDelegate {
public:
    explicit LFGameProgressViewModel(Event::Ptr event);

    void fetchData() override;
    /// Runs on any thread. The first category is open and the others are folded.
    static LFGameTableSections createTableModel(const Event::Ptr &event, const std::shared_ptr<LFGameDatasource> &game,
                                                const LFPlayer &player, const LFAchievementCategory::List &categories);

    void sectionShouldExpand(LFGameTableSection &section) override;
    void sectionShouldCollapse(LFGameTableSection &section) override;

private:
    void loadProgressFromDb();

    Lifetime m_lifetime;
};

} // namespace qh
