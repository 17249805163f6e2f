/*
 * Shows one invitation as a grouped table whose sections hold row handlers. viewDidLoad sets up
 * the table and fills m_tableDefinition through configureTableDefinition; the data source and
 * delegate methods then look up a section or handler by index and pass the call on to it. The
 * head, sender, note and alert handlers share the controller's invitation object, so they work on
 * the same state. When that object announces a new answer, updateAlertRows passes the news to the
 * alert row. Without an invitation the list stays empty and the table has no sections.
 */
#include "features/appointments/KVQAppointmentInvitationDetailViewController.h"

#include "features/appointments/InvitationRowHandlers.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/screens/BarButtons.h"
#include "navigation/screens/BarColors.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "theme/KVQThemeEngine.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"

namespace qh {

namespace Strings = QuillhavenStrings;

// Makes the page's own shared instance, which the row handlers hold too. The status observer in
// viewDidLoad is bound to this instance, not to the object the caller passed in.
KVQAppointmentInvitationDetailViewController::KVQAppointmentInvitationDetailViewController(
    const KVQMyScheduleInvitation &invitation)
    : m_invitation(std::make_shared<KVQMyScheduleInvitation>(invitation)) {}

KVQAppointmentInvitationDetailViewController::KVQAppointmentInvitationDetailViewController(
    const QString &userIdent, const QString &scheduleItemOid) {
    // When the lookup finds nothing, m_invitation stays null. configureTableDefinition checks for
    // that before it creates a handler, so no handler is ever built on a null invitation.
    if (auto found = KVQMyScheduleInvitation::invitationForIdent(userIdent, scheduleItemOid))
        m_invitation = std::make_shared<KVQMyScheduleInvitation>(std::move(*found));
}

void KVQAppointmentInvitationDetailViewController::viewDidLoad() {
    setTitle(Strings::AppointmentInvitationActivityDetailTitle());
    m_tableView = new TableView(TableView::Style::Grouped);
    m_tableView->setObjectName(u"invitation_detail_table"_s);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    fill(view(), m_tableView);
    navigationItem().setLeftBarButtonItem(
        KVQBackBarButtonItem::backButtonItemWithTarget(this, [this] { popViewController(); }));
    // The notice carries the keys of the colours that changed. The bar is recoloured only if its
    // text colour is among them.
    notifications().observe(KVQThemeEngineColorsDidChangeNotification, this, [this](const Notice &notice) {
        if (notice.userInfo.value(KVQThemeEngineChangeKeys).toTextList().contains(themeKey::kNavBarText))
            updateBarButtonColor(themeColor(themeKey::kNavBarText, Qt::white));
    });
    // Runs in a later turn of the main queue. updateBarButtonColor skips the title while there is
    // no navigation controller, so a direct call would lose the title's colour if the page were
    // not in a stack yet.
    mainQueue().async(this, [this] { updateBarButtonColor(themeColor(themeKey::kNavBarText, Qt::white)); });
    // Comes after the table has its data source, and does not reload it. The sections reach the
    // screen through reloadData in viewWillAppear.
    configureTableDefinition();
    // The head row stores the answer; the alert row follows it while the page is shown.
    notifications().observeFrom(m_invitation.get(), kKVQMyScheduleInvitationStatusDidChangeNotification, view(),
                                [this](const Notice &) { updateAlertRows(); });
}

// Searches for the alert row instead of keeping its position, because the sections before it are
// optional. With just the head before it, the alert is section 1; with sender, invitees and note
// as well, it is section 4. When there is no alert row the loops change nothing.
void KVQAppointmentInvitationDetailViewController::updateAlertRows() {
    for (int section = 0; section < m_tableDefinition.size(); ++section) {
        const auto &rows = m_tableDefinition[section]->rows();
        for (int row = 0; row < rows.size(); ++row) {
            // The loop indices serve as the table's index path, since numberOfSections and
            // numberOfRows count these same lists.
            if (auto *alert = dynamic_cast<AlertTableRowHandler *>(rows[row].get()))
                alert->answerDidChange(*m_tableView, {section, row});
        }
    }
}

// Either part may be missing: without a back button or a surrounding stack, that part is skipped
// and the other is still coloured.
void KVQAppointmentInvitationDetailViewController::updateBarButtonColor(const QColor &color) {
    if (const BarButtonItemPtr back = navigationItem().leftBarButtonItem())
        back->setTintColor(color);
    if (NavigationController *stack = navigationController())
        lf_setNavBarTitleColor(stack->navigationBar(), color);
}

void KVQAppointmentInvitationDetailViewController::viewWillAppear(bool animated) {
    KVQViewController::viewWillAppear(animated);
    m_tableView->reloadData();
}

void KVQAppointmentInvitationDetailViewController::viewDidAppear(bool) {
    m_tableView->flashScrollIndicator();
}

// The order of the appends is the order on the page, and a section's place in the list is its
// index in the table. The list is not cleared first, so a second call would add the sections
// again.
void KVQAppointmentInvitationDetailViewController::configureTableDefinition() {
    if (!m_invitation)
        return;
    using Rows = TableSection::Rows;
    m_tableDefinition.append(
        std::make_shared<TableSection>(std::nullopt, Rows{std::make_shared<MainTableRowHandler>(m_invitation)}));
    if (!m_invitation->plannerCreated()) {
        m_tableDefinition.append(
            std::make_shared<TableSection>(Strings::AppointmentInvitationInvitationFromTitle(),
                                           Rows{std::make_shared<InviteeTableRowHandler>(m_invitation)}));
    }

    // The ident of the selected event's user, or nullopt when there is no event or no user.
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = event ? event->user() : nullptr;
    const MaybeText userIdent = user ? user->ident() : std::nullopt;
    Rows invitees;
    if (m_invitation->scheduleItemOid) {
        for (const auto &invitee :
             ScheduleItemInvitee::fetchScheduleItemInviteesForScheduleItemWithOid(m_invitation->scheduleItemOid)) {
            // Leaves the user out of the list of others: with idents A, B and C and the user being
            // B, rows are made for A and C. If userIdent is nullopt, anyone with an ident is kept.
            if (invitee->ident != userIdent)
                invitees.append(std::make_shared<InviteeTableRowHandler>(*invitee));
        }
    }
    // Adds no section for an empty list, which would otherwise put a title over no rows.
    if (!invitees.isEmpty())
        m_tableDefinition.append(
            std::make_shared<TableSection>(Strings::AppointmentInvitationInviteesTitle(), std::move(invitees)));

    // The note and the alert both depend on the schedule item. Without it the page ends here and
    // keeps the sections added so far.
    const auto item = m_invitation->scheduleItem();
    if (!item)
        return;
    if (lf_hasText(item->note)) {
        m_tableDefinition.append(
            std::make_shared<TableSection>(Strings::AppointmentInvitationDetailsTitle(),
                                           Rows{std::make_shared<DescriptionTableRowHandler>(m_invitation)}));
    }
    // Tested once, while the page loads, and not again on later appearances. An appointment that
    // is already over gets no alert row.
    if (!item->isOver())
        m_tableDefinition.append(
            std::make_shared<TableSection>(QString(), Rows{std::make_shared<AlertTableRowHandler>(m_invitation)}));
}

// QList::value gives a null pointer for an index out of range, so a stale or wrong index path ends
// in nullptr instead of a failed access. The handler still belongs to its section; callers use the
// pointer for the call at hand and don't delete it.
TableSectionRowHandler *KVQAppointmentInvitationDetailViewController::handlerAt(IndexPath indexPath) const {
    const auto section = m_tableDefinition.value(indexPath.section);
    return section ? section->rows().value(indexPath.row).get() : nullptr;
}

int KVQAppointmentInvitationDetailViewController::numberOfRows(TableView &, int section) {
    const auto found = m_tableDefinition.value(section);
    return found ? int(found->rows().size()) : 0;
}

Cell *KVQAppointmentInvitationDetailViewController::cellForRow(TableView &table, IndexPath indexPath) {
    TableSectionRowHandler *handler = handlerAt(indexPath);
    return handler ? handler->createCell(table, indexPath) : nullptr;
}

QWidget *KVQAppointmentInvitationDetailViewController::viewForHeader(TableView &, int section) {
    const auto found = m_tableDefinition.value(section);
    if (!found || !found->hasHeader())
        return nullptr;
    return new KVQTableViewSectionHeader(found->title());
}

// Builds a temporary header with the same title as viewForHeader uses and measures it against the
// table's size, so the height follows the title's text. A section without a header gets a height
// of 1. Both methods must use the same hasHeader test, or height and view would disagree.
std::optional<int> KVQAppointmentInvitationDetailViewController::heightForHeader(TableView &table, int section) {
    const auto found = m_tableDefinition.value(section);
    if (!found || !found->hasHeader())
        return 1;
    return KVQTableViewSectionHeader(found->title()).sizeThatFits(table.size()).height();
}

// The handler decides whether its row can be selected; a path without a handler counts as not
// selectable.
bool KVQAppointmentInvitationDetailViewController::shouldSelectRow(TableView &table, IndexPath indexPath) {
    TableSectionRowHandler *handler = handlerAt(indexPath);
    return handler && handler->willSelectRow(table, indexPath);
}

void KVQAppointmentInvitationDetailViewController::didSelectRow(TableView &table, IndexPath indexPath) {
    if (TableSectionRowHandler *handler = handlerAt(indexPath))
        handler->didSelectRow(table, indexPath);
}

} // namespace qh
