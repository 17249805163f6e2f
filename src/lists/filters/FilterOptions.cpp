/*
 * Connects the choice of a filter with its value. An on/off option takes the value true at once,
 * while a selection option pushes a second screen with a list of values and acts as that list's
 * delegate. The picked row's identifier becomes the filter value, and the same identifier later
 * finds the row whose title is shown. The query and the row class of a value list are fixed when
 * the option is built.
 */
#include "lists/filters/FilterOptions.h"

#include "kit/containers/NavigationController.h"
#include "lists/filters/KVQListFilterOptionValuesController.h"
#include "lists/filters/KVQListFilterOptionValuesViewModel.h"

namespace qh {

namespace {

// `Row` decides how a value is presented, as each record's columns are wrapped in it; the model is
// asked only for its query.
template <class Row>
std::shared_ptr<KVQListFilterOptionValuesViewModel> valuesOf(const KVQSelectionListFilterOptionModel &model,
                                                             const KVQDatabaseQueue &dbQueue) {
    return std::make_shared<KVQListFilterOptionValuesViewModel>(
        model.sqlGenerator(), dbQueue,
        [](const Value::Object &columns) -> FilterValueRowPtr { return std::make_shared<Row>(columns); });
}

} // namespace

void KVQBooleanFilterOptionViewModel::filterOptionSelectedInViewController(ViewController &) {
    // The value is set before the notification, so that listeners can read the new one. Choosing
    // an option that is already on passes true again; it does not toggle.
    selectFilterOption();
    notifyWasSelected();
}

KVQSelectionListFilterOptionViewModel::KVQSelectionListFilterOptionViewModel(
    std::unique_ptr<KVQFilterOptionModel> model, std::shared_ptr<KVQListFilterOptionValuesViewModel> values)
    : KVQFilterOptionViewModel(std::move(model)), m_values(std::move(values)) {}

QString KVQSelectionListFilterOptionViewModel::filterValueMenuDisplay() const {
    const FilterValueRowPtr row = isSelected() ? m_values->itemViewModelForOid(filterValue().toText()) : nullptr;
    return row ? row->title() : QString();
}

bool KVQSelectionListFilterOptionViewModel::filterHasValues() const {
    return m_values->hasResults();
}

void KVQSelectionListFilterOptionViewModel::filterOptionSelectedInViewController(ViewController &screen) {
    const auto controller = std::make_shared<KVQListFilterOptionValuesController>(m_values, filterValue().asText());
    controller->setTitle(filterNameDisplay());
    // Routes the choice of a row back to listControllerDidSelectRow, which stores it as the
    // filter's value.
    controller->setDataListDelegate(this);
    if (NavigationController *stack = screen.navigationController())
        stack->pushViewController(controller);
}

void KVQSelectionListFilterOptionViewModel::listControllerDidSelectRow(KVQDataListController &, IndexPath,
                                                                       const DataListRowPtr &row) {
    // For the rows built here the identifier is the oid, the key that filterValueMenuDisplay looks
    // up.
    changeValue(row->uniqueIdentifier());
    notifyWasSelected();
}

KVQFullFilterOptionViewModel::KVQFullFilterOptionViewModel()
    : KVQBooleanFilterOptionViewModel(std::make_unique<KVQFullFilterOptionModel>()) {}

KVQBookmarkedFilterOptionViewModel::KVQBookmarkedFilterOptionViewModel()
    : KVQBooleanFilterOptionViewModel(std::make_unique<KVQBookmarkedFilterOptionModel>()) {}

// The model made for the query is a separate one from the model that the option keeps.
KVQTrackFilterOptionViewModel::KVQTrackFilterOptionViewModel(const KVQDatabaseQueue &dbQueue)
    : KVQSelectionListFilterOptionViewModel(
          std::make_unique<KVQTrackFilterOptionModel>(),
          valuesOf<KVQTrackFilterOptionValueItemViewModel>(KVQTrackFilterOptionModel(), dbQueue)) {}

KVQSpeakerFilterOptionViewModel::KVQSpeakerFilterOptionViewModel(const KVQDatabaseQueue &dbQueue)
    : KVQSelectionListFilterOptionViewModel(
          std::make_unique<KVQSpeakerFilterOptionModel>(),
          valuesOf<KVQSpeakerOptionItemViewModel>(KVQSpeakerFilterOptionModel(), dbQueue)) {}

KVQTagFilterOptionViewModel::KVQTagFilterOptionViewModel(const KVQDatabaseQueue &dbQueue)
    : KVQSelectionListFilterOptionViewModel(
          std::make_unique<KVQTagFilterOptionModel>(),
          valuesOf<KVQListFilterOptionValueItemViewModel>(KVQTagFilterOptionModel(), dbQueue)) {}

} // namespace qh
