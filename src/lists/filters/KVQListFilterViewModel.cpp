/*
 * Keeps track of the selected filter during a visit so that at most the latest choice stays
 * applied, and remembers the starting point for a cancel. The options are shared with the list and
 * changed in place, which is why the initial value is copied at the start.
 */
#include "lists/filters/KVQListFilterViewModel.h"

#include "foundation/Collections.h"

namespace qh {

KVQListFilterViewModel::KVQListFilterViewModel(FilterOptions availableOptions,
                                               FilterOptionPtr initiallySelectedFilterOption)
    : m_availableOptions(std::move(availableOptions)), m_initialOption(std::move(initiallySelectedFilterOption)),
      m_initialValue(m_initialOption ? m_initialOption->filterValue() : Value()), m_selectedOption(m_initialOption) {}

void KVQListFilterViewModel::setSelectedFilterOption(const FilterOptionPtr &option) {
    // The new selection is in place before the old option is cleared, because clearing notifies
    // the delegate. Choosing the same option again keeps its value.
    if (const FilterOptionPtr previous = std::exchange(m_selectedOption, option); previous && previous != option)
        previous->filterOptionDeselected();
}

void KVQListFilterViewModel::restoreInitialSelection() {
    setSelectedFilterOption(m_initialOption);
    // The option may have been cleared or given another value since, so the value is written back
    // last, and without a notification.
    if (m_initialOption)
        m_initialOption->setFilterValue(m_initialValue);
}

LFTaskPtr KVQListFilterViewModel::loadTask() {
    // The options are asked inside the task, as the answer may take a query, and only the finished
    // list is published to the member.
    return LFTask::taskWithBlock([this, options = m_availableOptions, publish = publisher()](const Value &) {
        publish([this, offered = lf_filter(options, &KVQFilterOptionViewModel::filterHasValues)] {
            m_offeredOptions = offered;
        });
        return Value();
    });
}

} // namespace qh
