/*
 * Lists the invitations of the event's user over a themed background and keeps their pending count
 * on the tab. reloadData() is the centre: it rebuilds m_invitations, chooses a message if there is
 * nothing to list, and makes the table read again. It runs on loading, on each appearance and when
 * the user or the synced invitees change, while leaving the screen empties the list. The badge is
 * counted separately, and answers come back from the cells through
 * scheduleInvitationTableViewCell().
 */
#include "features/agenda/timeline/KVQMyScheduleInvitationsViewController.h"

#include "database/DatabaseContexts.h"
#include "features/agenda/invitations/InvitationPages.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "model/users/User.h"
#include "navigation/screens/KVQMessageOverlay.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "theme/KVQThemeEngine.h"
#include "theme/images/Images.h"
#include "views/KVQToastView.h"

namespace qh {
namespace {

constexpr qsizetype kHighestCount = 99;

} // namespace

KVQMyScheduleInvitationsViewController::KVQMyScheduleInvitationsViewController() {
    setTitle(QuillhavenStrings::MyScheduleInvitationsTitle());
    tabBarItem().setIcon(lf_bundleImageNamed(u"myschedule/Invitations white.png"_s));
    // The container that shows it gives it its own tag.
    setTabTag(0);
    // Done at construction, so that the tab has its count before the view is loaded.
    updateTabBarBadge();
}

// Zero or less gives a null string, the same value that the badge gets without a user. 99 gives
// "99", while 100 gives the CountPlus text filled with 99.
QString KVQMyScheduleInvitationsViewController::badgeValueForCount(qsizetype count) {
    if (count <= 0)
        return {};
    return count > kHighestCount ? formatText(QuillhavenStrings::CountPlus(), kHighestCount) : QString::number(count);
}

Value::Object KVQMyScheduleInvitationsViewController::metricsData() const {
    return {{u"title"_s, u"schedule_invitations_view"_s}, {u"type"_s, u"list"_s}};
}

// Asks for the stored number rather than the size of m_invitations, so the count does not drop to
// zero when viewWillDisappear() empties the list.
void KVQMyScheduleInvitationsViewController::updateTabBarBadge() {
    const UserPtr user = User::eventUser();
    const MaybeText ident = user ? user->ident() : std::nullopt;
    tabBarItem().setBadgeValue(lf_hasText(ident)
                                   ? badgeValueForCount(KVQMyScheduleInvitation::numberOfPendingInvitations(*ident))
                                   : QString());
}

void KVQMyScheduleInvitationsViewController::viewDidLoad() {
    KVQMyScheduleViewController::viewDidLoad();
    // The background goes in before the table, whose own background is clear, so the picture shows
    // behind the rows.
    configureBackgroundView();
    m_tableView = new TableView(TableView::Style::Plain, view());
    m_tableView->setObjectName(u"my_schedule_invitations_list_view"_s);
    m_tableView->setBackgroundColor(style::kClear);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setGeometry(view()->rect());
    m_tableView->raise();
    // An answered invitation stays in its row until the next reload; only the count changes at once.
    notifications().observe(kKVQMyScheduleInvitationStatusDidChangeNotification, this,
                            [this](const Notice &) { updateTabBarBadge(); });
    // Either event can change which invitations there are, so here the list is rebuilt along with
    // the badge.
    notifications().observe({kKVQUserHTTPClientUserUpdatedNotification,
                             kKVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification},
                            this, [this](const Notice &) {
                                reloadData();
                                updateTabBarBadge();
                            });
    // Needs the table made above, since reloadData() returns at once without one.
    reloadData();
}

void KVQMyScheduleInvitationsViewController::configureBackgroundView() {
    m_backgroundView = new ImageView(view());
    m_backgroundView->setObjectName(u"my_schedule_invitations_background"_s);
    m_backgroundView->setContentMode(ContentMode::ScaleToFill);
    m_backgroundView->setGeometry(view()->rect());
    // The notice carries the keys of the changed images; the picture is fetched again only if this
    // screen's key is among them.
    notifications().observe(KVQThemeEngineImagesDidChangeNotification, this, [this](const Notice &notice) {
        if (notice.userInfo.value(KVQThemeEngineChangeKeys)
                .toTextList()
                .contains(KVQThemeEngine::sharedInstance().detailBackgroundKey()))
            fetchBackgroundImage();
    });
    fetchBackgroundImage();
}

void KVQMyScheduleInvitationsViewController::fetchBackgroundImage() {
    KVQThemeEngine::sharedInstance().fetchThemeableImageForKey(KVQThemeEngine::sharedInstance().detailBackgroundKey(),
                                                               guarded(view(), [this](const Image &image) {
                                                                   // Tested when the image arrives, not when it is
                                                                   // asked for.
                                                                   if (m_backgroundView)
                                                                       m_backgroundView->setImage(image);
                                                               }));
}

// The views are made in viewDidLoad(), so a layout before that finds none. The message is placed
// last, because it has to lie above the table.
void KVQMyScheduleInvitationsViewController::viewDidLayoutSubviews() {
    if (m_backgroundView)
        m_backgroundView->setGeometry(view()->rect());
    if (m_tableView)
        m_tableView->setGeometry(view()->rect());
    placeMessage();
}

void KVQMyScheduleInvitationsViewController::viewWillAppear(bool) {
    // The list was emptied when the screen was last left, so it has to be filled again before it
    // shows.
    reloadData();
    updateTabBarBadge();
}

void KVQMyScheduleInvitationsViewController::viewDidAppear(bool) {
    if (m_tableView)
        m_tableView->flashScrollIndicator();
}

// The table is told at once, so that it never asks for a row that has gone.
void KVQMyScheduleInvitationsViewController::viewWillDisappear(bool) {
    m_invitations.clear();
    if (m_tableView)
        m_tableView->reloadData();
    // The badge is still wanted on the tab while another screen is in front.
    updateTabBarBadge();
}

void KVQMyScheduleInvitationsViewController::didSelectRow(TableView &table, IndexPath indexPath) {
    table.deselect();
    // Guards against a row that the list no longer has, as after it was emptied.
    if (indexPath.row < m_invitations.size())
        port<InvitationPages>().showInvitation(m_invitations.at(indexPath.row), this);
}

// Ends in one of three ways. Signed out, it shows a message with a log-in button; with an
// identified user, it shows the invitations or a message that none are pending; signed in without
// an identified event user, it leaves an empty table and no message.
void KVQMyScheduleInvitationsViewController::reloadData() {
    if (!m_tableView)
        return;
    // The old message goes first, because a list with rows sets no new one to replace it.
    removeMessage();
    m_invitations.clear();
    const UserPtr user = User::eventUser();
    if (!KVQIsAuthenticatedUser()) {
        displayMessage(QuillhavenStrings::MyScheduleInvitationsLoginToReceiveAppointmentInvitations(), true);
    } else if (user && lf_hasText(user->ident())) {
        m_invitations = KVQMyScheduleInvitation::invitations(*user->ident());
        if (m_invitations.isEmpty())
            displayMessage(QuillhavenStrings::MyScheduleInvitationsNoPendingAppointmentInvitations());
    }
    // Comes after the list is final, since cellForRow() reads its rows from m_invitations.
    m_tableView->reloadData();
    // An empty table would otherwise draw its lines behind the message.
    m_tableView->setSeparatorColor(m_invitations.isEmpty() ? style::kClear : style::kSeparator);
}

void KVQMyScheduleInvitationsViewController::displayMessage(const QString &message, bool withLogInButton) {
    // Keeps to one message at a time, whoever calls.
    removeMessage();
    auto *overlay = new KVQMessageOverlay(view());
    overlay->setObjectName(u"my_schedule_invitations_empty"_s);
    overlay->setMessage(message);
    if (withLogInButton) {
        Button *logIn = KVQMessageOverlay::overlayButtonWithTitle(QuillhavenStrings::LogInButtonTitle());
        logIn->setObjectName(u"login_buttonTitle"_s);
        // Signing in announces the new user, which reloads the list.
        logIn->tapped.connect(this, [] { KVQUserHttpClient::authenticateToLanternField(); });
        overlay->setButtons({logIn});
    }
    m_messageOverlay = overlay;
    // Placed before it is shown, so that it does not first appear at another size.
    placeMessage();
    overlay->show();
}

void KVQMyScheduleInvitationsViewController::removeMessage() {
    KVQMessageOverlay::remove(m_messageOverlay);
}

// Called for a new message and again on each layout, so the message follows the size of the view
// and stays above the table.
void KVQMyScheduleInvitationsViewController::placeMessage() {
    if (!m_messageOverlay)
        return;
    m_messageOverlay->placeIn(view()->rect());
    m_messageOverlay->raise();
}

Cell *KVQMyScheduleInvitationsViewController::cellForRow(TableView &table, IndexPath indexPath) {
    const KVQMyScheduleInvitation &invitation = m_invitations.at(indexPath.row);
    // A cell may come from the reuse pool with the values of another row, so its delegate and
    // invitation are set each time.
    auto *cell = table.dequeue<KVQMyScheduleInvitationTableViewCell>();
    cell->setDelegate(this);
    cell->setInvitation(invitation, KVQMyScheduleInvitationTableViewCell::senderLine(invitation.fromIdent));
    return cell;
}

void KVQMyScheduleInvitationsViewController::scheduleInvitationTableViewCell(KVQMyScheduleInvitationTableViewCell &cell,
                                                                             InviteeStatus status) {
    // The row is looked up from the cell at the moment of the answer, because a reused cell may
    // stand for another row than before.
    const std::optional<IndexPath> indexPath = m_tableView->indexPathFor(&cell);
    // A cell that is no longer in the table, or a row beyond the list, has no invitation to
    // answer.
    if (!indexPath || indexPath->row >= m_invitations.size())
        return;
    // The listed invitation itself takes the answer, so that its row shows it when made again before the next reload.
    KVQMyScheduleInvitation &invitation = m_invitations[indexPath->row];
    // After a failure the cell goes back to the status that the invitation holds, so it does not
    // show an answer that was not saved, and a toast tells the user. Any other result needs
    // nothing here; the badge follows through the status notification.
    if (invitation.answer(status, currentEventDatabaseQueue()) == KVQMyScheduleInvitation::Answer::Failed) {
        cell.setStatus(invitation.status);
        KVQToastView::toastWithText(QuillhavenStrings::AppointmentInvitationAnswerNotSaved(), view());
    }
}

} // namespace qh
