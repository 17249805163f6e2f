/*
 * Passes changes and selections of a filter on to its delegate, together with a shared pointer to
 * the filter itself, which is why the object must already be owned by a shared pointer.
 */
#include "lists/filters/KVQFilterOptionViewModel.h"

#include "foundation/strings/Strings.h"

namespace qh {

QString KVQFilterOptionViewModel::filterAccessibilityIdentifier() const {
    return m_model->filterLocalizationAndAccessibility.accessibilityIdentifier.value_or(QString());
}

QString KVQFilterOptionViewModel::filterValueMenuDisplay() const {
    return lf_coalesceString(filterValue());
}

void KVQFilterOptionViewModel::filterOptionSelectedInViewController(ViewController &) {
    notifyWasSelected();
}

void KVQFilterOptionViewModel::filterOptionDeselected() {
    changeValue({});
}

// The value is stored before the delegate hears of it, so the delegate can read the new one from
// the option. Use setFilterValue instead to change it silently.
void KVQFilterOptionViewModel::changeValue(const Value &value) {
    setFilterValue(value);
    m_delegate->filterOptionViewModelDidChange(shared_from_this());
}

void KVQFilterOptionViewModel::notifyWasSelected() {
    m_delegate->filterOptionViewModelWasSelected(shared_from_this());
}

} // namespace qh
