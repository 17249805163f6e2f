/*
 * Shows the pending invitations as a table, with a badge on its tab. updateTableView reloads the
 * model, whose signal in turn reloads the table, and then chooses between rows, the empty message
 * and the log-in message. An answer goes from the cell through the delegate method to
 * updateScheduleInvitation, which stores it and refreshes just the badge. Rows come from the model
 * and the badge from a count of its own, so the two may differ until the next reload.
 */
#include "features/schedule/invitations/KVQScheduleInvitationsViewController.h"

#include "database/DatabaseContexts.h"
#include "features/agenda/invitations/InvitationPages.h"
#include "features/agenda/timeline/KVQMyScheduleInvitationsViewController.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/people/Attendee.h"
#include "model/users/User.h"
#include "navigation/screens/KVQMessageOverlay.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "theme/images/Images.h"
#include "views/KVQToastView.h"

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;
namespace Texts = LFLocalizationAndAccessibilityManager;

} // namespace

KVQScheduleInvitationsViewController::KVQScheduleInvitationsViewController(Event::Ptr event)
    : m_event(std::move(event)) {
    const LFLocalizationAndAccessibility name = Texts::ScheduleInvitationsTitle();
    setTitle(name.localizedString.value_or(QString()));
    tabBarItem().setAccessibilityIdentifier(name.accessibilityIdentifier.value_or(QString()));
    tabBarItem().setIcon(lf_bundleImageNamed(u"nav/icons/invitations.png"_s));
    // The signal is connected before the table exists, hence the test.
    m_model.modelDidLoadData.connect(this, [this] {
        if (m_tableView)
            m_tableView->reloadData();
    });
}

QString KVQScheduleInvitationsViewController::badgeValueForCount(qsizetype count) {
    return KVQMyScheduleInvitationsViewController::badgeValueForCount(count);
}

// Asked of the event at each use and not kept, since the user may change while the screen lives.
// No event, no user or a user without an ident all give no value, which means no rows and no
// badge.
MaybeText KVQScheduleInvitationsViewController::userIdent() const {
    const UserPtr user = m_event ? m_event->user() : nullptr;
    return user ? user->ident() : std::nullopt;
}

void KVQScheduleInvitationsViewController::viewDidLoad() {
    view()->setObjectName(tabBarItem().accessibilityIdentifier());
    m_tableView = new TableView(TableView::Style::Plain, view());
    m_tableView->setObjectName(u"schedule_invitations_table"_s);
    m_tableView->setEstimatedRowHeight(140);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // The table has to exist by now, as this sets its separator colour and the model's signal
    // fills it.
    updateTableView();
    updateTabBarBadge();

    notifications().observe({kKVQUserHTTPClientUserUpdatedNotification,
                             kKVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification},
                            this, [this](const Notice &) {
                                updateTableView();
                                updateTabBarBadge();
                            });
    // The rows are left alone here. Reading them again would take the answered invitation off the
    // list at once.
    notifications().observe(kKVQMyScheduleInvitationStatusDidChangeNotification, this,
                            [this](const Notice &) { updateTabBarBadge(); });
}

void KVQScheduleInvitationsViewController::viewWillAppear(bool) {
    updateTabBarBadge();
}

void KVQScheduleInvitationsViewController::viewDidAppear(bool) {
    m_tableView->flashScrollIndicator();
}

void KVQScheduleInvitationsViewController::viewDidLayoutSubviews() {
    m_tableView->setGeometry(view()->rect());
    placeMessage();
}

// Starts by removing the message, so that one from an earlier state can't stay above fresh rows. A
// signed-in user without an ident ends up with the empty message, not the log-in one.
void KVQScheduleInvitationsViewController::updateTableView() {
    removeMessage();
    if (!KVQIsAuthenticatedUser()) {
        displayMessage({Strings::AppointmentInvitationsLogIn(), u"TBD"_s}, true);
        // Clears the rows of a user who has signed out, which would otherwise remain in the table
        // behind the message.
        m_model.reloadWithIdent(std::nullopt);
        m_tableView->setSeparatorColor(style::kClear);
        return;
    }
    m_model.reloadWithIdent(userIdent());
    // Counted after the reload, which has replaced the rows by the time it returns, so the message
    // matches them.
    const bool isEmpty = m_model.numberOfInvitations() == 0;
    if (isEmpty)
        displayMessage(Texts::ScheduleInvitationsEmptySet());
    m_tableView->setSeparatorColor(isEmpty ? style::kClear : style::kSeparator);
}

void KVQScheduleInvitationsViewController::updateTabBarBadge() {
    const MaybeText ident = userIdent();
    // Counts afresh and not by the model's rows. With three rows of which one has just been
    // answered, the table keeps three and the badge shows two.
    tabBarItem().setBadgeValue(ident ? badgeValueForCount(KVQMyScheduleInvitation::numberOfPendingInvitations(*ident))
                                     : QString());
}

void KVQScheduleInvitationsViewController::updateScheduleInvitation(KVQMyScheduleInvitation &invitation,
                                                                    InviteeStatus status,
                                                                    KVQMyScheduleInvitationTableViewCell &cell) {
    switch (invitation.answer(status, currentEventDatabaseQueue())) {
    case KVQMyScheduleInvitation::Answer::Stored:
        updateTabBarBadge();
        break;
    case KVQMyScheduleInvitation::Answer::Failed:
        // Puts the cell back to the status the invitation holds, so that it doesn't go on showing
        // an answer that was not stored.
        cell.setStatus(invitation.status);
        KVQToastView::toastWithText(Strings::AppointmentInvitationAnswerNotSaved(), view());
        break;
    case KVQMyScheduleInvitation::Answer::Unchanged:
        break;
    }
}

int KVQScheduleInvitationsViewController::numberOfRows(TableView &, int) {
    return int(m_model.numberOfInvitations());
}

Cell *KVQScheduleInvitationsViewController::cellForRow(TableView &table, IndexPath indexPath) {
    auto *cell = table.dequeue<KVQMyScheduleInvitationTableViewCell>();
    cell->setDelegate(this);
    if (const KVQMyScheduleInvitation *invitation = m_model.invitationAtIndex(indexPath.row))
        updateCell(*cell, *invitation);
    return cell;
}

void KVQScheduleInvitationsViewController::updateCell(KVQMyScheduleInvitationTableViewCell &cell,
                                                      const KVQMyScheduleInvitation &invitation) const {
    cell.setInvitation(invitation, KVQMyScheduleInvitationTableViewCell::senderLine(invitation.fromIdent));
}

void KVQScheduleInvitationsViewController::didSelectRow(TableView &, IndexPath indexPath) {
    if (const KVQMyScheduleInvitation *invitation = m_model.invitationAtIndex(indexPath.row))
        port<InvitationPages>().showInvitation(*invitation, this);
}

void KVQScheduleInvitationsViewController::scheduleInvitationTableViewCell(KVQMyScheduleInvitationTableViewCell &cell,
                                                                           InviteeStatus status) {
    // Cells are reused for other rows, so the row is looked up at the moment of the answer.
    // Without an index path for the cell, the answer is dropped.
    const std::optional<IndexPath> indexPath = m_tableView->indexPathFor(&cell);
    if (KVQMyScheduleInvitation *invitation = indexPath ? m_model.invitationAtIndex(indexPath->row) : nullptr)
        updateScheduleInvitation(*invitation, status, cell);
}

void KVQScheduleInvitationsViewController::displayMessage(const LFLocalizationAndAccessibility &message,
                                                          bool withLogInButton) {
    removeMessage();
    auto *overlay = new KVQMessageOverlay(view());
    lf_applyLocalizationAndAccessibility(overlay->label(), message);
    if (withLogInButton) {
        Button *logIn = KVQMessageOverlay::overlayButtonWithTitle(Strings::LogInButtonTitle());
        logIn->setObjectName(u"login_buttonTitle"_s);
        logIn->tapped.connect(this, [this] { loginButtonPressed(); });
        overlay->setButtons({logIn});
    }
    // Held by a QPointer, which turns null when the overlay is deleted, so placeMessage can run at
    // each layout whether or not a message is up.
    m_messageOverlay = overlay;
    placeMessage();
    overlay->show();
}

// Signing in announces the new user, which reloads the list.
void KVQScheduleInvitationsViewController::loginButtonPressed() {
    KVQUserHttpClient::authenticateToLanternField();
}

void KVQScheduleInvitationsViewController::removeMessage() {
    KVQMessageOverlay::remove(m_messageOverlay);
}

void KVQScheduleInvitationsViewController::placeMessage() {
    if (!m_messageOverlay)
        return;
    m_messageOverlay->placeIn(view()->rect());
    // The table fills the same area, and the message must lie above it to be seen and to take the
    // tap on its button.
    m_messageOverlay->raise();
}

} // namespace qh
