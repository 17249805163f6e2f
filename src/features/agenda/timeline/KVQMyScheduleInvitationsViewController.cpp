#include "features/agenda/timeline/KVQMyScheduleInvitationsViewController.h"

#include "database/DatabaseContexts.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "model/users/User.h"
#include "platform/NotificationCenter.h"
#include "theme/images/Images.h"
#include "views/EmptySetView.h"
#include "views/KVQToastView.h"

namespace qh {
namespace {

/// The four characters "invs", read as a number.
constexpr int kInvitationsTabTag = 1768846963;

} // namespace

KVQMyScheduleInvitationsViewController::KVQMyScheduleInvitationsViewController() {
    setTitle(QuillhavenStrings::InvitationsTitle());
    tabBarItem().setIcon(lf_bundleImageNamed(u"appointment_invitees/icon-appointment.png"_s));
    setTabTag(kInvitationsTabTag);
}

Value::Object KVQMyScheduleInvitationsViewController::metricsData() const {
    return {{u"title"_s, QuillhavenStrings::InvitationsTitle()}, {u"type"_s, u"list"_s}};
}

void KVQMyScheduleInvitationsViewController::viewDidLoad() {
    KVQMyScheduleViewController::viewDidLoad();
    m_tableView = new TableView;
    m_tableView->setObjectName(u"my_schedule_invitations_list_view"_s);
    m_tableView->setAllowsSelection(false);
    m_tableView->setDataSource(this);
    fill(view(), m_tableView);
    notifications().observe(kKVQMyScheduleInvitationStatusDidChangeNotification, this,
                            [this](const Notice &) { reloadData(); });
    reloadData();
}

void KVQMyScheduleInvitationsViewController::reloadData() {
    const UserPtr user = User::eventUser();
    m_invitations = user && lf_hasText(user->ident()) ? KVQMyScheduleInvitation::invitations(*user->ident())
                                                      : QList<KVQMyScheduleInvitation>();
    if (m_tableView) {
        m_tableView->reloadData();
        updateEmptySet();
    }
}

void KVQMyScheduleInvitationsViewController::updateEmptySet() {
    delete m_emptySetView.data();
    if (!m_invitations.isEmpty())
        return;
    const QString message = KVQIsAuthenticatedUser()
                                ? QuillhavenStrings::MyScheduleInvitationsNoPendingAppointmentInvitations()
                                : QuillhavenStrings::MyScheduleInvitationsLoginToReceiveAppointmentInvitations();
    m_emptySetView = new EmptySetView({}, {message, u"my_schedule_invitations_empty"_s},
                                      lf_bundleImageNamed(u"nav/icons/invitations-message.png"_s));
    fill(view(), m_emptySetView);
    m_emptySetView->show();
}

Cell *KVQMyScheduleInvitationsViewController::cellForRow(TableView &table, IndexPath indexPath) {
    const KVQMyScheduleInvitation &invitation = m_invitations.at(indexPath.row);
    auto *cell = table.dequeue<KVQMyScheduleInvitationTableViewCell>();
    cell->setDelegate(this);
    cell->setInvitation(invitation);
    return cell;
}

void KVQMyScheduleInvitationsViewController::scheduleInvitationTableViewCell(KVQMyScheduleInvitationTableViewCell &cell,
                                                                             InviteeStatus status) {
    const std::optional<IndexPath> indexPath = m_tableView->indexPathFor(&cell);
    if (!indexPath || indexPath->row >= m_invitations.size())
        return;
    // Storing it posts the change, upon which the answered invitation leaves the list.
    KVQMyScheduleInvitation invitation = m_invitations.at(indexPath->row);
    if (invitation.answer(status, currentEventDatabaseQueue()) == KVQMyScheduleInvitation::Answer::Failed) {
        cell.setStatus(invitation.status);
        KVQToastView::toastWithText(QuillhavenStrings::AppointmentInvitationAnswerNotSaved(), view());
    }
}

} // namespace qh
