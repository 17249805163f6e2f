#pragma once

#include "lists/table_list/KVQTableViewModel.h"
#include "sync/attendees/KVQAttendeeListDownloadOperation.h"

#include <atomic>

namespace qh {

class KVQAttendeeListResult;
class SerialQueue;

/// The attendee directory in lettered sections, read off the main thread for a filter, and read again after each
/// download unless the directory is only searched or the download was refused to this user.
class KVQAttendeeListModel : public KVQTableViewModel {
public:
    /// Without a table, nothing registers the cell.
    explicit KVQAttendeeListModel(TableView *table = nullptr);
    ~KVQAttendeeListModel() override;

    /// What a list shows at once. An empty list gets these rows first, so that a large directory opens as fast as a
    /// small one, and the rest when they have been read.
    static constexpr qsizetype kFirstRows = 100;

    MaybeText filterTerm;
    bool isCanceled() const { return m_canceled; }
    /// The first rows are in place, while the rest are still being read.
    Signal<> firstRowsInstalled;

    void loadData() override;
    void cancelLoad() override;
    /// Empties the list at once, and lets its rows go on a worker: tens of thousands take a while to free.
    void reset() override;
    /// The rows of each group, after the group's title.
    QList<Section> buildSectionsForResult(const KVQAttendeeListResult &result) const;
    void handleAttendeeSyncWithError(const MaybeError &error);

protected:
    Cell *cellForTableView(TableView &table, IndexPath indexPath, const KVQTableItemPtr &item) override;

private:
    void install(QList<Section> sections);

    std::atomic<bool> m_canceled = false;
    /// Counts the loads asked for; the last one alone is shown.
    std::atomic<quint64> m_latestLoad = 0;
    std::shared_ptr<SerialQueue> m_dispatchQueue;
    /// Last, so that a query under way ends before the rest of the model does.
    Lifetime m_queries;
};

/// The status of a failed HTTP request; 0 when there was no response.
int httpStatusOf(const Error &error);

} // namespace qh
