#pragma once

#include "features/game_screen/LFGameListViewModel.h"

namespace qh {

/// The Rules tab: when the game ends, its rules, and the achievements with what each pays.
class LFGameRulesViewModel : public LFGameListViewModel {
public:
    using LFGameListViewModel::LFGameListViewModel;
    void fetchData() override;
};

} // namespace qh
