#pragma once

#include "features/agenda/invitations/KVQMyScheduleInvitationTableViewCell.h"
#include "features/schedule/invitations/KVQScheduleInvitationsModel.h"
#include "kit/controllers/ViewController.h"
#include "kit/scrolling/TableView.h"
#include "model/event/Event.h"

namespace qh {

class KVQMessageOverlay;
struct LFLocalizationAndAccessibility;

/// The appointment invitations that other attendees sent the user and that wait for an answer. Its tab's badge counts
/// them. An answer keeps its row until the list is read again, while the badge drops at once.
class KVQScheduleInvitationsViewController : public ViewController,
                                             private TableViewDataSource,
                                             private TableViewDelegate,
                                             private KVQMyScheduleInvitationTableViewCellDelegate {
public:
    /// The invitations of the event's user, whoever that is at the time.
    explicit KVQScheduleInvitationsViewController(Event::Ptr event);

    static QString badgeValueForCount(qsizetype count);

    TableView *tableView() const { return m_tableView; }
    /// Reads the rows again, or says why there are none.
    void updateTableView();
    void updateTabBarBadge();
    /// Stores an answer that differs from the one the invitation has.
    void updateScheduleInvitation(KVQMyScheduleInvitation &invitation, InviteeStatus status,
                                  KVQMyScheduleInvitationTableViewCell &cell);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    MaybeText userIdent() const;

    int numberOfRows(TableView &, int section) override;
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    void didSelectRow(TableView &, IndexPath indexPath) override;
    void scheduleInvitationTableViewCell(KVQMyScheduleInvitationTableViewCell &cell, InviteeStatus status) override;
    void updateCell(KVQMyScheduleInvitationTableViewCell &cell, const KVQMyScheduleInvitation &invitation) const;

    void displayMessage(const LFLocalizationAndAccessibility &message, bool withLogInButton = false);
    void removeMessage();
    void loginButtonPressed();
    void placeMessage();

    const Event::Ptr m_event;
    KVQScheduleInvitationsModel m_model;
    TableView *m_tableView = nullptr;
    QPointer<KVQMessageOverlay> m_messageOverlay;
};

} // namespace qh
