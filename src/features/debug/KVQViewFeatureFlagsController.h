#pragma once

#include "features/debug/KVQDebugScreen.h"
#include "kit/scrolling/TableView.h"

namespace qh {

/// Every flag of the shipped list with a check mark while it is on; a tap flips it on this device, for good.
class KVQViewFeatureFlagsController : public KVQDebugScreen,
                                      protected TableViewDataSource,
                                      protected TableViewDelegate {
public:
    KVQViewFeatureFlagsController();

    const QStringList &featureKeys() const { return m_featureKeys; }
    void refreshFeatures();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

    int numberOfRows(TableView &, int) override { return int(m_featureKeys.size()); }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    void didSelectRow(TableView &table, IndexPath indexPath) override;

private:
    QPointer<TableView> m_tableView;
    QStringList m_featureKeys;
};

} // namespace qh
