#pragma once

#include "lists/table_list/KVQTableViewModel.h"

#include <QSet>

namespace qh {

/// The open event's announcements, newest first, without those that the user has cleared.
class KVQNotificationsModel : public KVQTableViewModel {
public:
    void loadData() override;

    /// The announcement counts as read from now on, but stays marked as new for as long as the model lives.
    void markRead(IndexPath indexPath);
    /// Takes it off the list for good. Answers false when that could not be stored.
    bool clear(IndexPath indexPath);

protected:
    Cell *cellForTableView(TableView &table, IndexPath indexPath, const KVQTableItemPtr &item) override;

private:
    bool storeState(IndexPath indexPath, const QString &state);

    QSet<QString> m_newOids;
};

} // namespace qh
