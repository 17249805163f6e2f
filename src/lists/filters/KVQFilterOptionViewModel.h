#pragma once

#include "kit/scrolling/Delegate.h"
#include "lists/filters/KVQFilterOptionModel.h"

namespace qh {

class KVQFilterOptionViewModel;
class ViewController;
using FilterOptionPtr = std::shared_ptr<KVQFilterOptionViewModel>;
using FilterOptions = QList<FilterOptionPtr>;

struct KVQFilterOptionViewModelDelegate : Delegate {
    virtual void filterOptionViewModelDidChange(const FilterOptionPtr &) {}
    virtual void filterOptionViewModelWasSelected(const FilterOptionPtr &) {}
};

/// A filter as the screens see it; lists/filters/FilterOptions.h has the ones that there are. It lives as long as the
/// list that offers it, and keeps its value meanwhile. Make it with `std::make_shared`.
class KVQFilterOptionViewModel : public std::enable_shared_from_this<KVQFilterOptionViewModel> {
public:
    explicit KVQFilterOptionViewModel(std::unique_ptr<KVQFilterOptionModel> model) : m_model(std::move(model)) {}
    virtual ~KVQFilterOptionViewModel() = default;

    const KVQFilterOptionModel &filterOptionModel() const { return *m_model; }
    void setDelegate(KVQFilterOptionViewModelDelegate *delegate) { m_delegate = delegate; }

    QString filterNameDisplay() const { return m_model->filterDisplayName(); }
    QString filterAccessibilityIdentifier() const;
    const Value &filterValue() const { return m_model->value; }
    void setFilterValue(const Value &value) { m_model->value = value; }
    bool isSelected() const { return !filterValue().isNull(); }

    /// The value under the filter's name, on the filter screen.
    virtual QString filterValueMenuDisplay() const;
    /// The value in the bar above the filtered list.
    virtual QString filterValueListDisplay() const { return filterValueMenuDisplay(); }
    /// Whether it is offered at all. This one is asked on a worker.
    virtual bool filterHasValues() const { return true; }

    /// Switches on a filter that needs no value.
    virtual void selectFilterOption() {}
    /// The user tapped it on the filter screen.
    virtual void filterOptionSelectedInViewController(ViewController &screen);
    /// Clears the value.
    void filterOptionDeselected();

protected:
    void changeValue(const Value &value);
    void notifyWasSelected();

private:
    const std::unique_ptr<KVQFilterOptionModel> m_model;
    DelegateRef<KVQFilterOptionViewModelDelegate> m_delegate;
};

} // namespace qh
