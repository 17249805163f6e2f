/*
 * Fills the Rules tab with a single section that has no header: the countdown clock above the rule
 * row, both built inside the closure handed to publish.
 */
#include "features/game_screen/LFGameRulesViewModel.h"

#include "features/game_screen/GameRows.h"

namespace qh {

void LFGameRulesViewModel::fetchData() {
    const auto game = this->game();
    publish([game] {
        Content content;
        if (game) {
            content.sections.append(std::make_shared<LFGameTableSection>(
                0, nullptr,
                QList<LFGameEntityCellViewModel::Ptr>{std::make_shared<LFGameCountdownClockCellViewModel>(game),
                                                      std::make_shared<LFGameRuleInfoCellViewModel>()}));
        }
        // Without a game the content goes out with no sections.
        return content;
    });
}

} // namespace qh
