#pragma once

#include "lists/LFViewModel.h"
#include "lists/filters/KVQFilterOptionViewModel.h"

namespace qh {

/// One visit to the filter screen: the list's filters, and how they stood when it began.
class KVQListFilterViewModel : public LFViewModel {
public:
    KVQListFilterViewModel(FilterOptions availableOptions, FilterOptionPtr initiallySelectedFilterOption);

    /// The filters that have something to offer, as of the last load.
    const FilterOptions &filterOptionViewModels() const { return m_offeredOptions; }
    const FilterOptionPtr &selectedFilterOption() const { return m_selectedOption; }
    /// Clears the filter that was selected before.
    void setSelectedFilterOption(const FilterOptionPtr &option);
    /// Goes back to the filter, and the value, that the visit began with.
    void restoreInitialSelection();

protected:
    LFTaskPtr loadTask() override;

private:
    const FilterOptions m_availableOptions;
    const FilterOptionPtr m_initialOption;
    const Value m_initialValue;
    FilterOptions m_offeredOptions;
    FilterOptionPtr m_selectedOption;
};

} // namespace qh
