/*
 * Shows a list view model in a grouped table and gives its cells a switch for following the theme.
 * The controller is the delegate of the view model and the data source of the table: setting a
 * view model starts its build, and its report of completion reloads the table, which then asks for
 * counts, headers and cells. The dynamic type of a row's view model picks its cell. The view model
 * may be set before or after the table exists, so the setter and the callbacks test for the table.
 */
#include "lists/LFListViewController.h"

#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Label.h"
#include "navigation/screens/BarColors.h"
#include "platform/NotificationCenter.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Stylesheet.h"
#include "theme/Theming.h"

namespace qh {

// Drops any earlier pair of observations first, so setting it twice still gives one call per theme
// change. It does not theme the cell at once; the hooks run at the next change.
void LFListCell::setShouldTheme(bool shouldTheme) {
    if (m_themeObservation) {
        m_themeObservation->first.disconnect();
        m_themeObservation->second.disconnect();
        m_themeObservation.reset();
    }
    if (!shouldTheme)
        return;
    m_themeObservation = std::pair{notifications().observe(KVQThemeEngineColorsDidChangeNotification, this,
                                                           [this](const Notice &) { themeView(); }),
                                   notifications().observe(KVQThemeEngineImagesDidChangeNotification, this,
                                                           [this](const Notice &) { themeImages(); })};
}

LFBasicHeaderView::LFBasicHeaderView(const QString &title)
    : View(style::kGroupedBackground), m_titleLabel(new Label(title, style::font(13), style::kSecondaryText)) {
    setFixedHeight(kHeaderHeight);
    column({stretch(), m_titleLabel}).margins({style::kMargin, 0, style::kMargin, 6}).into(this);
}

void LFListViewController::setViewModel(std::shared_ptr<LFListViewModel> viewModel) {
    // The old view model may live on with other owners or still be building, and must no longer
    // report here.
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
    m_viewModel = std::move(viewModel);
    // Also runs for a null view model, which empties the table.
    if (m_tableView)
        m_tableView->reloadData();
    if (m_viewModel) {
        m_viewModel->setDelegate(this);
        if (!m_viewModel->loaded())
            m_viewModel->createListOnBackgroundThread();
    }
}

QWidget *LFListViewController::loadView() {
    m_tableView = new TableView(TableView::Style::Grouped);
    return m_tableView;
}

void LFListViewController::viewDidLoad() {
    m_tableView->setSeparatorColor(style::kClear);
    m_tableView->setEstimatedRowHeight(50);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Read once, here rather than in a constructor, where the call would not reach a subclass's
    // override.
    m_mappings = createViewModelToCellMappings();
    followTheme(this, [this] {
        if (NavigationController *stack = navigationController())
            applyThemeColors(stack->navigationBar());
    });
}

void LFListViewController::viewDidAppear(bool animated) {
    KVQViewController::viewDidAppear(animated);
    // Each appearance configures the cells afresh, so row values that changed without a report
    // show up on return.
    if (m_viewModel && m_viewModel->loaded() && m_tableView)
        m_tableView->reloadData();
}

void LFListViewController::viewModelDidFinishLoading(LFListViewModel &model) {
    // Ignores a report from a view model that has since been replaced.
    if (&model == m_viewModel.get() && m_tableView)
        m_tableView->reloadData();
}

void LFListViewController::viewModel(LFListViewModel &model, const std::optional<QList<IndexPath>> &shouldAdd,
                                     const std::optional<QList<IndexPath>> &shouldRemove,
                                     const std::optional<QList<IndexPath>> &shouldUpdate) {
    if (&model != m_viewModel.get() || !m_tableView)
        return;
    // An absent list becomes an empty one: with only `shouldRemove` given, rows are removed and
    // nothing else. The controller keeps no copy of the rows, so the view model's sections must
    // already hold the result.
    m_tableView->applyChanges({.changedIndexPaths = shouldUpdate.value_or(QList<IndexPath>()),
                               .removedIndexPaths = shouldRemove.value_or(QList<IndexPath>()),
                               .addedIndexPaths = shouldAdd.value_or(QList<IndexPath>())});
}

int LFListViewController::numberOfSections(TableView &) {
    return m_viewModel ? int(m_viewModel->sections().size()) : 0;
}

int LFListViewController::numberOfRows(TableView &, int section) {
    // `value` gives an empty section for an index out of range, hence 0 rows.
    return m_viewModel ? int(m_viewModel->sections().value(section).items.size()) : 0;
}

Cell *LFListViewController::cellForRow(TableView &table, IndexPath indexPath) {
    const LFListCellViewModel::Ptr row =
        m_viewModel ? m_viewModel->sections().value(indexPath.section).items.value(indexPath.row) : nullptr;
    const LFListCellViewModel *type = row.get();
    // `typeid` yields the dynamic type, as the class is polymorphic. The match is exact, so a
    // subclass of a mapped type needs an entry of its own. The null test comes first because
    // `typeid` throws on a dereferenced null pointer.
    const auto identifier = type ? m_mappings.find(typeid(*type)) : m_mappings.end();
    if (identifier == m_mappings.end())
        return new Cell;
    auto *cell = dynamic_cast<LFListCell *>(table.dequeueCell(identifier->second));
    if (!cell)
        return new Cell;
    cell->setViewModel(row);
    cell->configureView();
    return cell;
}

MaybeText LFListViewController::titleOfSection(int section) const {
    return m_viewModel ? m_viewModel->sections().value(section).title : std::nullopt;
}

QWidget *LFListViewController::viewForHeader(TableView &, int section) {
    const MaybeText title = titleOfSection(section);
    return title ? new LFBasicHeaderView(*title) : nullptr;
}

std::optional<int> LFListViewController::heightForHeader(TableView &, int section) {
    // Matches `viewForHeader`: no title means no view and height 0, while an empty title still
    // gets the full 50.
    return titleOfSection(section) ? LFBasicHeaderView::kHeaderHeight : 0;
}

} // namespace qh
