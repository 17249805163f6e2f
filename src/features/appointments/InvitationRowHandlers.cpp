/*
 * Builds the rows of an invitation's detail table and carries out what the user does in them. An
 * answer given in the head row goes from the cell through its delegate call to the invitation, and
 * the cell is put back if saving fails. A tap on the alert row adds a picker row below it, and
 * each turn of the wheel goes back to the alert row, which stores or deletes the reminder. The
 * picker's handler must be owned by a shared_ptr, as it hands out a weak pointer to itself.
 */
#include "features/appointments/InvitationRowHandlers.h"

#include "database/DatabaseContexts.h"
#include "detail/reminders/KVQReminderHelper.h"
#include "events/launch/KVQEventContextStore.h"
#include "events/services/KVQReminderManager.h"
#include "features/appointments/KVQAppointmentInviteeTableViewCell.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/SegmentedControl.h"
#include "kit/forms/Wheel.h"
#include "kit/scrolling/TableCell.h"
#include "kit/scrolling/TableView.h"
#include "model/people/Attendee.h"
#include "model/schedule/Reminder.h"
#include "platform/Log.h"
#include "theme/KVQThemeDefaults.h"
#include "views/KVQToastView.h"

namespace qh {
namespace {

// Takes an open database so that updateAlertReminder() can look up and write within one block on
// the queue.
Reminder::Ptr reminderOf(const MaybeText &itemOid, KVQDatabase &db) {
    return Reminder::fetchReminderWithTableName(ScheduleItem::tableName(), itemOid, db);
}

/// The segment that shows an answer: accept for an accepted one, decline for any other but a pending one, which
/// keeps what the control shows.
std::optional<int> segmentForStatus(InviteeStatus status) {
    if (status == InviteeStatus::Pending)
        return std::nullopt;
    return status == InviteeStatus::Accepted ? 0 : 1;
}

} // namespace

MainTableRowHandler::MainTableRowHandler(InvitationPtr invitation) : TableSectionRowHandler(std::move(invitation)) {}

Cell *MainTableRowHandler::createCell(TableView &table, IndexPath) {
    // m_cell is a QPointer, so it turns null if the table deletes the cell, and the next call then
    // makes a new one.
    if (!m_cell) {
        // Made once and kept by the table, so that the answer chosen stays on screen across reloads.
        m_cell = new KVQAppointmentInvitationDetailTableViewCell;
        m_cell->setParent(&table);
        m_cell->locationIconImageView()->setImage(KVQThemeDefaults::defaultImageForKey(u"map_marker"_s));
        m_cell->setDelegate(this);
        // Nothing is chosen until an answer is given or shown.
        m_cell->responseSelector()->setSelectedIndex(-1);
    }
    // Refreshed on every call, unlike the setup above, because the same cell serves many reloads.
    m_cell->setShouldShowSelector(!invitation()->plannerCreated());
    updateCell(*m_cell);
    return m_cell;
}

void MainTableRowHandler::updateCell(KVQAppointmentInvitationDetailTableViewCell &cell) const {
    const KVQMyScheduleInvitation &shown = *invitation();
    cell.titleLabel()->setText(shown.name.value_or(QString()));
    // Both ends are needed: with only a start, date and time stay blank instead of showing half a
    // range.
    const bool hasTimes = shown.startDate && shown.endDate;
    cell.dateLabel()->setText(hasTimes ? KVQActivityDateHelper::dateStringFromDate(*shown.startDate) : QString());
    cell.timeLabel()->setText(hasTimes ? KVQActivityDateHelper::timeStringFromDate(*shown.startDate) + u" - "_s +
                                             KVQActivityDateHelper::timeStringFromDate(*shown.endDate)
                                       : QString());
    if (const std::optional<int> segment = segmentForStatus(shown.status))
        cell.responseSelector()->setSelectedIndex(*segment);
    // Read back from the control because a pending status leaves the selection alone. Segment 1
    // gives the destructive colour; 0, and -1 for nothing chosen, give the positive one.
    const int segment = cell.responseSelector()->selectedIndex();
    cell.responseSelector()->setColors(segment == 1 ? style::kDestructive : style::kPositive, style::kBackground);
    const auto item = shown.scheduleItem();
    const MaybeText location = item ? item->location : std::nullopt;
    cell.locationLabel()->setText(location.value_or(QString()));
    cell.locationLabel()->setHidden(!lf_hasText(location));
    cell.locationIconImageView()->setHidden(!lf_isStringWithAnyVisibleText(location));
}

void MainTableRowHandler::appointmentInvitationDetailTableViewCell(KVQAppointmentInvitationDetailTableViewCell &cell,
                                                                   InviteeStatus status) {
    // Only a failure needs work here, since otherwise the control already shows the answer just
    // chosen.
    if (invitation()->answer(status, currentEventDatabaseQueue()) != KVQMyScheduleInvitation::Answer::Failed)
        return;
    // The answer before shows again, also when there was none.
    cell.responseSelector()->setSelectedIndex(-1);
    // For a pending invitation this leaves the selection at -1; for an answered one it selects the
    // segment of its status again, such as 1 for declined.
    updateCell(cell);
    KVQToastView::toastWithText(QuillhavenStrings::AppointmentInvitationAnswerNotSaved(), cell.window());
}

InviteeTableRowHandler::InviteeTableRowHandler(InvitationPtr invitation)
    : TableSectionRowHandler(std::move(invitation)) {
    const auto item =
        ScheduleItem::findInDatabaseQueue(currentEventDatabaseQueue(), this->invitation()->scheduleItemOid);
    // The invitation's fromIdent serves only when the item isn't in the database. m_status stays
    // unset, so the sender's row carries no answer.
    m_ident = item ? item->organizer : this->invitation()->fromIdent;
}

InviteeTableRowHandler::InviteeTableRowHandler(const ScheduleItemInvitee &invitee)
    : m_ident(invitee.ident), m_status(invitee.status()) {}

Cell *InviteeTableRowHandler::createCell(TableView &table, IndexPath) {
    auto *cell = table.dequeue<KVQAppointmentInviteeTableViewCell>();
    cell->setHighlightColor(style::kClear);
    // A person missing from the attendees gets neither a name nor an answer nor a picture.
    const auto attendee = Attendee::findByIdent(currentAttendeeDatabaseQueue(), m_ident);
    // The cell comes from the table's reuse queue and may still show another person, so it is
    // cleared rather than left as it is.
    if (!attendee) {
        cell->clear();
        return cell;
    }
    cell->setAttendee(attendee.get());
    cell->setStatus(m_status);
    return cell;
}

DescriptionTableRowHandler::DescriptionTableRowHandler(InvitationPtr invitation)
    : TableSectionRowHandler(std::move(invitation)) {
    // The note is read once here, so the row keeps this text for as long as the handler lives.
    const auto item = this->invitation()->scheduleItem();
    m_text = item ? item->note : std::nullopt;
}

Cell *DescriptionTableRowHandler::createCell(TableView &, IndexPath) {
    auto *cell = new Cell;
    cell->setBackgroundColor(style::kBackground);
    cell->setHighlightColor(style::kClear);
    auto *label = new Label(m_text.value_or(QString()), style::font(), style::kText, 0);
    label->setObjectName(u"invitation_detail_note_label"_s);
    column({label}).margins(style::kMargin, 14).into(cell);
    return cell;
}

AlertTableRowHandler::AlertTableRowHandler(InvitationPtr invitation) : TableSectionRowHandler(std::move(invitation)) {
    const auto &oid = this->invitation()->scheduleItemOid;
    // Without an item there is no reminder to look up, and the offset keeps its initial 0.
    if (!oid)
        return;
    const auto reminder = currentEventDatabaseQueue().inDatabase([&](KVQDatabase &db) { return reminderOf(oid, db); });
    // The stored interval is turned into an offset, the number that the row's text and the wheel
    // work with.
    if (reminder)
        m_alertOffset = KVQReminderHelper::reminderOffsetForTimeInterval(reminder->offset());
}

Cell *AlertTableRowHandler::createCell(TableView &, IndexPath) {
    auto *cell = new TableCell;
    cell->setObjectName(u"invitation_alert_row"_s);
    cell->setBackgroundColor(style::kBackground);
    cell->setTitle(QuillhavenStrings::AppointmentInvitationsAlert());
    cell->setValue(KVQReminderHelper::descriptionForOffset(m_alertOffset));
    return cell;
}

// While the invitation is pending or declined the row can't be selected, which keeps a tap from
// opening the picker.
bool AlertTableRowHandler::willSelectRow(TableView &, IndexPath) {
    return invitation()->status == InviteeStatus::Accepted;
}

void AlertTableRowHandler::didSelectRow(TableView &table, IndexPath indexPath) {
    table.deselect();
    showHideAlertPicker(table, indexPath);
}

void AlertTableRowHandler::showHideAlertPicker(TableView &table, IndexPath indexPath) {
    if (!tableSection())
        return;
    togglePicker(table, indexPath);
    // Scrolling follows the change so that the table already counts the added row.
    table.scrollToItem(indexPath, ScrollPosition::Center, true);
}

// An open picker stays open whatever the answer becomes.
void AlertTableRowHandler::answerDidChange(TableView &table, IndexPath indexPath) {
    Changeset changes;
    // Only the row itself is reported; the section's handlers stay as they are.
    changes.changedIndexPaths = {indexPath};
    table.applyChanges(changes);
}

// The section's handlers are changed first and the table is told afterwards, and both must agree
// on the row. With the alert at row 2, the picker's handler goes in at 3, and index path 3 is
// reported as added, or later as removed.
void AlertTableRowHandler::togglePicker(TableView &table, IndexPath indexPath) {
    TableSection *section = tableSection();
    if (!section)
        return;
    const IndexPath below{indexPath.section, indexPath.row + 1};
    Changeset changes;
    if (m_alertPicker) {
        section->removeHandler(m_alertPicker);
        m_alertPicker.reset();
        // Closing also reports the alert row as changed, so that its text catches up with the
        // offset chosen on the wheel.
        changes.changedIndexPaths = {indexPath};
        changes.removedIndexPaths = {below};
    } else {
        m_alertPicker = std::make_shared<AlertPickerTableRowHandler>(m_alertOffset, invitation(), this);
        section->addHander(m_alertPicker, below.row);
        changes.addedIndexPaths = {below};
    }
    table.applyChanges(changes);
}

void AlertTableRowHandler::alertPickertTableRowHandler(int offset) {
    // The offset is set first because updateAlertReminder() reads it from the member.
    m_alertOffset = offset;
    updateAlertReminder();
}

void AlertTableRowHandler::updateAlertReminder() const {
    const auto item = invitation()->scheduleItem();
    const auto context = KVQEventContextStore::current();
    const auto manager = context ? context->reminderManager() : nullptr;
    // Nothing is written unless both the schedule item and a reminder manager are at hand.
    if (!item || !manager)
        return;
    const KVQDatabaseQueue queue = currentEventDatabaseQueue();
    // Lookup and write share one block on the queue, so the reminder found is the one that is
    // changed.
    queue.inDatabase([&](KVQDatabase &db) {
        const auto existing = reminderOf(item->oid, db);
        // Choosing no reminder removes a stored one; if there was none, nothing is left to do.
        if (m_alertOffset == KVQReminderHelper::kNoReminder) {
            if (existing)
                manager->deleteReminder(*existing, db);
            return;
        }
        const double interval = KVQReminderHelper::timeIntervalForReminderOffset(m_alertOffset);
        // The existing reminder may be null, so a first choice and a later change take the same
        // path.
        manager->persistReminderAndScheduleNotification(manager->createOrUpdateReminder(existing, *item, interval), db);
    });
}

// The delegate isn't owned here; the alert row that creates this handler must outlive it.
AlertPickerTableRowHandler::AlertPickerTableRowHandler(int offset, InvitationPtr scheduleInvitation,
                                                       AlertTableRowHandler *delegate)
    : m_alertOffset(offset), m_scheduleInvitation(std::move(scheduleInvitation)), m_delegate(delegate) {}

QStringList AlertPickerTableRowHandler::choices() const {
    // The order matters: the wheel's index is used as the offset itself, so no reminder comes
    // first and the times follow from 1. Without a start date it is the only choice.
    QStringList titles{KVQReminderHelper::descriptionForOffset(KVQReminderHelper::kNoReminder)};
    if (m_scheduleInvitation->startDate)
        titles += KVQReminderHelper::offsetStringsForStartDateTime(*m_scheduleInvitation->startDate);
    return titles;
}

Cell *AlertPickerTableRowHandler::createCell(TableView &, IndexPath) {
    auto *cell = new Cell;
    cell->setBackgroundColor(style::kBackground);
    cell->setHighlightColor(style::kClear);
    auto *picker = new Wheel(QuillhavenStrings::AppointmentInvitationsAlert());
    picker->setObjectName(u"invitation_alert_picker"_s);
    // The items go in before the index, whose upper bound is their count: a stored offset of 5
    // with three choices shows index 2. The member keeps the 5 until the wheel is turned.
    picker->setItems(choices());
    // A reminder whose time has passed shows as the latest choice still offered.
    picker->setCurrentIndex(std::min(m_alertOffset, int(picker->items().size()) - 1));
    // Connected after the starting index is set, so that showing the picker doesn't store
    // anything. The weak pointer covers a cell that outlives its handler, whose turns are then
    // ignored.
    picker->turned.connect(cell, [handler = weak_from_this()](int index) {
        if (const auto self = handler.lock()) {
            self->m_alertOffset = index;
            self->m_delegate->alertPickertTableRowHandler(index);
        }
    });
    column({picker}).margins(style::kMargin, 4).into(cell);
    return cell;
}

} // namespace qh
