/*
 * Presents the filters on offer, lets the user pick one and reports the result to its delegate. A
 * tap goes to the option, which answers through its own delegate methods: a changed value
 * refreshes its cell, and a selection is recorded in the view model and reported after a short
 * delay. Cancel takes the same reporting path, with the earlier selection put back first. The rows
 * come from the view model's list, so the table is reloaded whenever that list changes.
 */
#include "lists/filters/KVQListFilterViewController.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "lists/filters/FilterOptions.h"
#include "navigation/containers/KVQNavigationController.h"
#include "navigation/screens/BarButtons.h"
#include "navigation/screens/BarColors.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

namespace qh {

namespace {

/// Long enough for the user to see the choice take effect.
constexpr Seconds kReportDelay{0.4};
constexpr int kRowHeight = 60;

class KVQFilterOptionCell : public TableCell {
public:
    KVQFilterOptionCell() { setMinimumHeight(kRowHeight); }

    // Sets everything that depends on the option, as it is called both for reused cells and for a
    // visible cell whose option has changed.
    void setFilterOption(const KVQFilterOptionViewModel &option) {
        const KVQFilterOptionModel &model = option.filterOptionModel();
        setTitle(option.filterNameDisplay());
        titleLabel()->setObjectName(option.filterAccessibilityIdentifier());
        setSubtitle(option.filterValueMenuDisplay());
        setTintColor(themeAccentColor());
        setImage(lf_bundleImageNamed(option.isSelected() ? model.iconSelectedImagePath : model.iconImagePath));
        // The arrow tells the user that a tap leads on to a list of values; the other filters are
        // simply switched on.
        setAccessory(dynamic_cast<const KVQSelectionListFilterOptionViewModel *>(&option) ? Accessory::Disclosure
                                                                                          : Accessory::None);
        // The mark colour at one tenth of its strength sets off the selected row; the other branch
        // takes the tint away again once the option is cleared.
        setBackgroundColor(option.isSelected() ? style::faded(themeMarkColor(themeKey::kListSectionHeaderBase), 0.1)
                                               : style::kBackground);
    }
};

} // namespace

KVQListFilterViewController::KVQListFilterViewController(std::shared_ptr<KVQListFilterViewModel> viewModel,
                                                         KVQListFilterViewControllerDelegate *delegate)
    : m_viewModel(std::move(viewModel)), m_delegate(delegate) {
    m_viewModel->setDelegate(this);
    setTitle(QuillhavenStrings::FilterButtonTitle());
    navigationItem().setLeftBarButtonItem(cancelButtonWithTarget(this, [this] { cancelButtonTapped(); }));
}

ViewControllerPtr KVQListFilterViewController::inNavigationController(std::shared_ptr<KVQListFilterViewModel> viewModel,
                                                                      KVQListFilterViewControllerDelegate *delegate) {
    const auto stack = std::make_shared<KVQNavigationController>(
        std::make_shared<KVQListFilterViewController>(std::move(viewModel), delegate));
    stack->setModalStyle(ModalStyle::FormSheet);
    // Leaving has to go through Cancel, which puts the filters back as they were.
    stack->setModalInPresentation(true);
    return stack;
}

void KVQListFilterViewController::viewDidLoad() {
    m_tableView = new TableView;
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setEstimatedRowHeight(kRowHeight);
    fill(view(), m_tableView);

    // The callback uses the table, so it is registered after the table has been created. The
    // reload is needed because the cells take their colours when they are filled.
    followTheme(this, [this] {
        if (NavigationController *stack = navigationController())
            applyThemeColors(stack->navigationBar());
        m_tableView->reloadData();
    });
}

// Activity is paired with viewDidDisappear, so the view model is active only from the moment the
// screen is about to appear until it is gone.
void KVQListFilterViewController::viewWillAppear(bool) {
    m_viewModel->setActive(true);
}

void KVQListFilterViewController::viewDidDisappear(bool) {
    m_viewModel->setActive(false);
}

void KVQListFilterViewController::viewModelDidChange(LFViewModel &) {
    // The options belong to the list and outlast this screen, and each has a single delegate.
    // Every load therefore claims the options it offers, and until then their changes do not reach
    // this screen.
    for (const FilterOptionPtr &option : m_viewModel->filterOptionViewModels())
        option->setDelegate(this);
    m_tableView->reloadData();
}

void KVQListFilterViewController::filterOptionViewModelDidChange(const FilterOptionPtr &option) {
    const int row = int(m_viewModel->filterOptionViewModels().indexOf(option));
    // There may be no cell for the row, for instance when it is scrolled out of view. Nothing is
    // lost then, as cellForRow reads the option afresh.
    if (auto *cell = static_cast<KVQFilterOptionCell *>(m_tableView->cellAt({0, row})))
        cell->setFilterOption(*option);
}

void KVQListFilterViewController::filterOptionViewModelWasSelected(const FilterOptionPtr &option) {
    // This clears the option selected before, which comes back through
    // filterOptionViewModelDidChange and redraws the old row during the delay.
    m_viewModel->setSelectedFilterOption(option);
    // The report reads the selection when the timer fires, not now, so it carries whatever the
    // view model holds by then.
    m_reportTimer.start(kReportDelay, [this] { reportSelection(); });
}

int KVQListFilterViewController::numberOfRows(TableView &, int) {
    return int(m_viewModel->filterOptionViewModels().size());
}

Cell *KVQListFilterViewController::cellForRow(TableView &table, IndexPath indexPath) {
    auto *cell = table.dequeue<KVQFilterOptionCell>();
    cell->setFilterOption(*m_viewModel->filterOptionViewModels().at(indexPath.row));
    return cell;
}

void KVQListFilterViewController::didSelectRow(TableView &, IndexPath indexPath) {
    // What a tap does is left to the option. By default it reports itself as selected straight
    // away.
    m_viewModel->filterOptionViewModels().at(indexPath.row)->filterOptionSelectedInViewController(*this);
}

void KVQListFilterViewController::cancelButtonTapped() {
    // A report may still be waiting from a tap within the last 0.4 seconds, and without the stop
    // the delegate would be told twice. If the visit began with track 12 and the user taps another
    // filter and then Cancel, the delegate gets one report, of the track filter with 12 restored.
    m_reportTimer.stop();
    m_viewModel->restoreInitialSelection();
    reportSelection();
}

void KVQListFilterViewController::reportSelection() {
    m_delegate->filterControllerSelectedFilter(*this, m_viewModel->selectedFilterOption());
}

} // namespace qh
