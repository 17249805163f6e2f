#pragma once

#include "features/debug/KVQDebugScreen.h"
#include "kit/scrolling/TableView.h"
#include "sync/scheduler/LFEventSyncLogger.h"

namespace qh {

/// Opens the open event's sync logs.
class LFViewSyncLogsCell : public KVQDebugCell, public KVQViewControllable {
public:
    static inline const QString kLFViewSyncLogsCellIdentifier = u"LFViewSyncLogsCell"_s;

    LFViewSyncLogsCell();
    void handleButtonTap() { performSegue(kViewSyncLogListSegue, this); }
};

/// The open event's sync logs, oldest first: each under its name, with a button that copies it.
class LFSyncLogViewController : public KVQDebugScreen, protected TableViewDataSource, protected TableViewDelegate {
public:
    static constexpr int kHeaderHeight = 40;

    LFSyncLogViewController();

    const QList<SyncLogFile> &logFiles() const { return m_logFiles; }
    TableView *tableView() const { return m_tableView; }
    /// Reads the logs again, unless no event is open, and scrolls to the top.
    void refreshButtonPressed();
    void copyAllPressed();
    /// Copies one log; nothing for a log that is no longer listed.
    void handleCopyFileButtonPressed(int section);
    /// Below zero, all of them.
    QString buildCopyString(int index) const;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

    int numberOfSections(TableView &) override { return int(m_logFiles.size()); }
    int numberOfRows(TableView &, int) override { return 1; }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    QWidget *viewForHeader(TableView &, int section) override;
    std::optional<int> heightForHeader(TableView &, int) override { return kHeaderHeight; }
    bool shouldSelectRow(TableView &, IndexPath) override { return false; }

private:
    void readLogs();

    QPointer<TableView> m_tableView;
    QList<SyncLogFile> m_logFiles;
};

} // namespace qh
