#pragma once

#include "features/agenda/timeline/KVQMyScheduleViewController.h"
#include "kit/scrolling/TableView.h"
#include "model/schedule/KVQMyScheduleInvitation.h"
#include "platform/DateFormatter.h"

namespace qh {

/// The invitations tab of the older My Schedule: the appointments to which others invited the user and that await
/// an answer, the newest first.
class KVQMyScheduleInvitationsViewController : public KVQMyScheduleViewController, private TableViewDataSource {
public:
    KVQMyScheduleInvitationsViewController();

    void reloadData() override;
    Value::Object metricsData() const override;
    const QList<KVQMyScheduleInvitation> &invitations() const { return m_invitations; }

protected:
    void viewDidLoad() override;

private:
    int numberOfRows(TableView &, int) override { return int(m_invitations.size()); }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;

    TableView *m_tableView = nullptr;
    QList<KVQMyScheduleInvitation> m_invitations;
    const DateFormatter m_dayFormatter;
    const DateFormatter m_timeFormatter;
};

} // namespace qh
