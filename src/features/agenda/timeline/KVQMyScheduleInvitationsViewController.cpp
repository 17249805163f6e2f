#include "features/agenda/timeline/KVQMyScheduleInvitationsViewController.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/scrolling/TableCell.h"
#include "model/users/User.h"
#include "platform/NotificationCenter.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

/// The four characters "invs", read as a number.
constexpr int kInvitationsTabTag = 1768846963;

} // namespace

KVQMyScheduleInvitationsViewController::KVQMyScheduleInvitationsViewController()
    : m_dayFormatter(u"EEE, MMM d", DateFormatter::currentLocale()),
      m_timeFormatter(u"hh:mm a", DateFormatter::currentLocale()) {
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
    if (m_tableView)
        m_tableView->reloadData();
}

Cell *KVQMyScheduleInvitationsViewController::cellForRow(TableView &table, IndexPath indexPath) {
    const KVQMyScheduleInvitation &invitation = m_invitations.at(indexPath.row);
    auto *cell = table.dequeue<TableCell>();
    cell->setTitle(invitation.name.value_or(QString()));
    QStringList details;
    if (invitation.startDate) {
        details << m_dayFormatter.stringFromDate(*invitation.startDate)
                << u"%1 - %2"_s.arg(m_timeFormatter.stringFromDate(*invitation.startDate),
                                    m_timeFormatter.stringFromDate(invitation.endDate.value_or(*invitation.startDate)));
    }
    cell->setSubtitle(details.join(u", "_s));
    return cell;
}

} // namespace qh
