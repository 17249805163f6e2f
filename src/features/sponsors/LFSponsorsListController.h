#pragma once

#include "lists/data_list/KVQDataListController.h"

namespace qh {

/// The open event's sponsors, by level. A tap opens a sponsor's page.
class LFSponsorsListController : public KVQDataListController, private KVQDataListControllerDelegate {
public:
    LFSponsorsListController();

protected:
    void viewDidLoad() override;
    QWidget *generateEmptyStateView() override { return nullptr; }

private:
    void listControllerDidSelectRow(KVQDataListController &, IndexPath, const DataListRowPtr &row) override;
};

} // namespace qh
