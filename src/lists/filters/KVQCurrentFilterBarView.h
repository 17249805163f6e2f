#pragma once

#include "kit/View.h"
#include "lists/filters/KVQFilterOptionViewModel.h"
#include "platform/Signal.h"

namespace qh {

class Label;

/// The strip above a filtered list that names the filter and offers to remove it. It hides itself while it has nothing
/// to name.
class KVQCurrentFilterBarView : public View {
public:
    explicit KVQCurrentFilterBarView(QWidget *parent = nullptr);

    /// Shows the option's present value; null for no filter.
    void setFilterOptionViewModel(const FilterOptionPtr &option);

    Signal<> removeFilterButtonTapped;

private:
    Label *m_filterLabel;
};

} // namespace qh
