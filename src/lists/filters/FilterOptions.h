#pragma once

#include "lists/data_list/KVQDataListController.h"
#include "lists/filters/KVQFilterOptionViewModel.h"

/// \file
/// The filters that a list of sessions can offer.

namespace qh {

class KVQListFilterOptionValuesViewModel;

/// A filter that is either on or off.
class KVQBooleanFilterOptionViewModel : public KVQFilterOptionViewModel {
public:
    using KVQFilterOptionViewModel::KVQFilterOptionViewModel;

    QString filterValueListDisplay() const override { return isSelected() ? filterNameDisplay() : QString(); }
    void selectFilterOption() override { changeValue(true); }
    void filterOptionSelectedInViewController(ViewController &screen) override;
};

/// A filter whose value is picked on a second screen.
class KVQSelectionListFilterOptionViewModel : public KVQFilterOptionViewModel, private KVQDataListControllerDelegate {
public:
    /// The chosen value's title, from the database; empty when that value is gone.
    QString filterValueMenuDisplay() const override;
    bool filterHasValues() const override;
    void filterOptionSelectedInViewController(ViewController &screen) override;

protected:
    KVQSelectionListFilterOptionViewModel(std::unique_ptr<KVQFilterOptionModel> model,
                                          std::shared_ptr<KVQListFilterOptionValuesViewModel> values);

private:
    void listControllerDidSelectRow(KVQDataListController &, IndexPath, const DataListRowPtr &row) override;

    const std::shared_ptr<KVQListFilterOptionValuesViewModel> m_values;
};

struct KVQFullFilterOptionViewModel : KVQBooleanFilterOptionViewModel {
    KVQFullFilterOptionViewModel();
};

struct KVQBookmarkedFilterOptionViewModel : KVQBooleanFilterOptionViewModel {
    KVQBookmarkedFilterOptionViewModel();
};

struct KVQTrackFilterOptionViewModel : KVQSelectionListFilterOptionViewModel {
    explicit KVQTrackFilterOptionViewModel(const KVQDatabaseQueue &dbQueue);
};

struct KVQSpeakerFilterOptionViewModel : KVQSelectionListFilterOptionViewModel {
    explicit KVQSpeakerFilterOptionViewModel(const KVQDatabaseQueue &dbQueue);
};

struct KVQTagFilterOptionViewModel : KVQSelectionListFilterOptionViewModel {
    explicit KVQTagFilterOptionViewModel(const KVQDatabaseQueue &dbQueue);
};

} // namespace qh
