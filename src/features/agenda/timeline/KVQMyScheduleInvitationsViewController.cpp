#include "features/agenda/timeline/KVQMyScheduleInvitationsViewController.h"

#include "database/DatabaseContexts.h"
#include "features/agenda/invitations/InvitationPages.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "model/users/User.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "theme/images/Images.h"
#include "views/EmptySetView.h"
#include "views/KVQToastView.h"

namespace qh {
namespace {

constexpr qsizetype kHighestCount = 99;

/// The four characters "invs", read as a number.
constexpr int kInvitationsTabTag = 1768846963;

} // namespace

KVQMyScheduleInvitationsViewController::KVQMyScheduleInvitationsViewController() {
    setTitle(QuillhavenStrings::MyScheduleInvitationsTitle());
    tabBarItem().setIcon(lf_bundleImageNamed(u"myschedule/Invitations white.png"_s));
    setTabTag(kInvitationsTabTag);
    updateTabBarBadge();
}

QString KVQMyScheduleInvitationsViewController::badgeValueForCount(qsizetype count) {
    if (count <= 0)
        return {};
    return count > kHighestCount ? formatText(QuillhavenStrings::CountPlus(), kHighestCount) : QString::number(count);
}

Value::Object KVQMyScheduleInvitationsViewController::metricsData() const {
    return {{u"title"_s, u"schedule_invitations_view"_s}, {u"type"_s, u"list"_s}};
}

void KVQMyScheduleInvitationsViewController::updateTabBarBadge() {
    const UserPtr user = User::eventUser();
    const MaybeText ident = user ? user->ident() : std::nullopt;
    tabBarItem().setBadgeValue(lf_hasText(ident)
                                   ? badgeValueForCount(KVQMyScheduleInvitation::numberOfPendingInvitations(*ident))
                                   : QString());
}

void KVQMyScheduleInvitationsViewController::viewDidLoad() {
    KVQMyScheduleViewController::viewDidLoad();
    m_tableView = new TableView;
    m_tableView->setObjectName(u"my_schedule_invitations_list_view"_s);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    fill(view(), m_tableView);
    // An answered invitation stays in its row until the next reload; only the count changes at once.
    notifications().observe(kKVQMyScheduleInvitationStatusDidChangeNotification, this,
                            [this](const Notice &) { updateTabBarBadge(); });
    notifications().observe({kKVQUserHTTPClientUserUpdatedNotification,
                             kKVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification},
                            this, [this](const Notice &) {
                                reloadData();
                                updateTabBarBadge();
                            });
    reloadData();
}

void KVQMyScheduleInvitationsViewController::viewWillAppear(bool) {
    reloadData();
    updateTabBarBadge();
}

// The table is told at once, so that it never asks for a row that has gone.
void KVQMyScheduleInvitationsViewController::viewWillDisappear(bool) {
    m_invitations.clear();
    if (m_tableView)
        m_tableView->reloadData();
    updateTabBarBadge();
}

void KVQMyScheduleInvitationsViewController::didSelectRow(TableView &table, IndexPath indexPath) {
    table.deselect();
    if (indexPath.row < m_invitations.size())
        port<InvitationPages>().showInvitation(m_invitations.at(indexPath.row), this);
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
    const Image image = lf_bundleImageNamed(u"nav/icons/invitations-message.png"_s);
    if (KVQIsAuthenticatedUser()) {
        m_emptySetView = new EmptySetView({},
                                          {QuillhavenStrings::MyScheduleInvitationsNoPendingAppointmentInvitations(),
                                           u"my_schedule_invitations_empty"_s},
                                          image);
    } else {
        // Signing in announces the new user, which reloads the list.
        m_emptySetView =
            new EmptySetView({},
                             {QuillhavenStrings::MyScheduleInvitationsLoginToReceiveAppointmentInvitations(),
                              u"my_schedule_invitations_empty"_s},
                             image, {QuillhavenStrings::LogInButtonTitle(), u"login_buttonTitle"_s},
                             [] { KVQUserHttpClient::authenticateToLanternField(); });
    }
    fill(view(), m_emptySetView);
    m_emptySetView->show();
}

Cell *KVQMyScheduleInvitationsViewController::cellForRow(TableView &table, IndexPath indexPath) {
    const KVQMyScheduleInvitation &invitation = m_invitations.at(indexPath.row);
    auto *cell = table.dequeue<KVQMyScheduleInvitationTableViewCell>();
    cell->setDelegate(this);
    cell->setInvitation(invitation, KVQMyScheduleInvitationTableViewCell::senderLine(invitation.fromIdent));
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
