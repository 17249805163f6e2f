#pragma once

#include "features/agenda/invitations/KVQMyScheduleInvitationTableViewCell.h"
#include "features/agenda/timeline/KVQMyScheduleViewController.h"
#include "kit/scrolling/TableView.h"
#include "model/schedule/KVQMyScheduleInvitation.h"

namespace qh {

class ImageView;
class KVQMessageOverlay;

/// The invitations tab of the older My Schedule: the appointments to which others invited the user and that await
/// an answer, the newest first. Each is answered in its row.
class KVQMyScheduleInvitationsViewController : public KVQMyScheduleViewController,
                                               private TableViewDataSource,
                                               private TableViewDelegate,
                                               private KVQMyScheduleInvitationTableViewCellDelegate {
public:
    KVQMyScheduleInvitationsViewController();

    /// "99+" above 99, nothing for none.
    static QString badgeValueForCount(qsizetype count);

    void reloadData() override;
    Value::Object metricsData() const override;
    void updateTabBarBadge();
    const QList<KVQMyScheduleInvitation> &invitations() const { return m_invitations; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void didSelectRow(TableView &, IndexPath indexPath) override;
    int numberOfRows(TableView &, int) override { return int(m_invitations.size()); }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    void scheduleInvitationTableViewCell(KVQMyScheduleInvitationTableViewCell &cell, InviteeStatus status) override;

    /// The theme's picture behind the list, fetched again when the theme changes it.
    void configureBackgroundView();
    void fetchBackgroundImage();
    /// Says why there is nothing to answer: no user, or no invitation.
    void displayMessage(const QString &message, bool withLogInButton = false);
    void removeMessage();
    void placeMessage();

    QPointer<ImageView> m_backgroundView;
    TableView *m_tableView = nullptr;
    QPointer<KVQMessageOverlay> m_messageOverlay;
    QList<KVQMyScheduleInvitation> m_invitations;
};

} // namespace qh
