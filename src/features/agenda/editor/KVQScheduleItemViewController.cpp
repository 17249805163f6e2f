/*
 * Edits one schedule item through the form and stores the result. What the rows do not hold
 * themselves, namely the note, the reminder's offset, the invitees and the kept duration, lives in
 * members that the row handlers update. Done copies the form into a fresh item, checks it, saves
 * it with or without invitees, then sees to upload, metrics and reminder, and only then tells the
 * host. Deleting goes through a confirmation and a transaction to its own signal. The form's rows
 * exist only once the view is loaded, so code that may run earlier has to go through `form()`.
 */
#include "features/agenda/editor/KVQScheduleItemViewController.h"

#include "database/DatabaseContexts.h"
#include "detail/actions/AttendeeActions.h"
#include "detail/actions/LFMeetingDefaultSchedule.h"
#include "detail/reminders/KVQReminderHelper.h"
#include "events/launch/KVQEventContextStore.h"
#include "events/services/KVQReminderManager.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/TextField.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/screens/BarButtons.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

// One invitee is enough for the item to count as an appointment; with none it is personal.
void logItemMetric(const char *action, qsizetype invitees) {
    KVQMetricsManager::sharedInstance().logCountedMetric(
        u"event_schedule_item"_s, Value::Object{{"context", "schedule_view"},
                                                {"type", invitees > 0 ? "appointment" : "personal"},
                                                {"action", action},
                                                {"invitees", invitees}});
}

// Returns the message to show, or nothing when the item may be saved. A title of blanks only is
// enough to enable Done, but it has been trimmed to nothing by the time it gets here and is
// refused.
MaybeText validate(const ScheduleItem &item) {
    if (!lf_hasText(item.name))
        return Strings::PleaseChooseTitle();
    if (item.startDatetime > item.endDatetime)
        return Strings::PleaseChooseLaterEndTime();
    return {};
}

// Reminders are looked up by table name together with the item's oid. It takes an open database,
// so callers run it inside `inDatabase`.
Reminder::Ptr reminderOf(const ScheduleItem &item, KVQDatabase &db) {
    return Reminder::fetchReminderWithTableName(ScheduleItem::tableName(), item.oid, db);
}

// A failure may come without an error, and a default one then stands in so that the log line can
// still be written.
QString describeFailure(const MaybeError &error) {
    return error.value_or(Error()).description();
}

} // namespace

KVQScheduleItemViewController::KVQScheduleItemViewController(ScheduleItem::Ptr item) : m_scheduleItem(std::move(item)) {
    setTitle(m_scheduleItem ? Strings::EditActivityTitle() : Strings::AddScheduleItemAddActivityTitle());
    navigationItem().setLeftBarButtonItem(cancelButtonWithTarget(this, [this] { didCancel.notify(); }));
    navigationItem().setRightBarButtonItem(doneButtonWithTarget(this, [this] { finish(); }));
    if (m_scheduleItem)
        m_invitees = KVQScheduleItemInvitees::scheduleItemInviteesForScheduleItem(*m_scheduleItem);
}

void KVQScheduleItemViewController::setDefaultFormValueInvitee(const ScheduleItemInvitee::Ptr &invitee,
                                                               const LFMeetingDefaultSchedule &schedule) {
    // A list that is already there is kept as it is, and the proposed invitee is then not added.
    if (!m_invitees)
        m_invitees.emplace().addInvitee(invitee);
    // `form()` loads the view first, so these dates replace the builder's defaults. The end is set
    // last, so that the schedule's own end stands whatever a change of the start does to that row.
    form().startDatetime->setDate(schedule.determineStartTime());
    form().endDatetime->setDate(schedule.determineEndTime());
}

// Asking for the view makes `loadView()` run if it has not yet, and that is what fills `m_form`.
// Before that its pointers are null.
const ScheduleItemForm &KVQScheduleItemViewController::form() {
    view();
    return m_form;
}

QWidget *KVQScheduleItemViewController::loadView() {
    m_form = KVQScheduleItemFormBuilder::createWithDeleteButton(m_scheduleItem != nullptr);
    if (m_scheduleItem)
        fillForm(*m_scheduleItem);
    // Connected only after the form is filled, so that no handler runs on half-filled rows. The
    // handler for a changed start, for one, would set the end from a duration that is still 0.
    connectForm();
    return m_form.view;
}

// Brings the invitees, the Done button and the reminder row in line with the members before the
// form appears.
void KVQScheduleItemViewController::viewWillAppear(bool) {
    updateInviteesRow();
    updateDoneButton();
}

void KVQScheduleItemViewController::fillForm(const ScheduleItem &item) {
    m_form.activityName->setText(item.name.value_or(QString()));
    m_form.location->setText(item.location.value_or(QString()));
    setNote(item.note.value_or(QString()));
    // An item stores its dates as the event's clocks show them, while the rows work with UTC.
    // `buildScheduleItem()` makes the opposite conversion, and the two must stay a pair or each
    // save would shift the item. A date the item lacks leaves the builder's default in its row.
    const auto zone = KVQDateHelper::eventTimezone();
    if (item.startDatetime)
        m_form.startDatetime->setDate(KVQDateHelper::convertToUTCFromLocalDate(*item.startDatetime, zone));
    if (item.endDatetime)
        m_form.endDatetime->setDate(KVQDateHelper::convertToUTCFromLocalDate(*item.endDatetime, zone));
    // Without a stored reminder the offset stays 0, which stands for none.
    if (const auto reminder =
            currentEventDatabaseQueue().inDatabase([&](KVQDatabase &db) { return reminderOf(item, db); }))
        m_reminderOffset = reminder->offset();
}

void KVQScheduleItemViewController::connectForm() {
    m_form.activityName->edited.connect(this, [this](const QString &) { updateDoneButton(); });
    // The length is noted when the start row is selected, before the start can move, and applied
    // on each change after that. An item from 10:00 to 11:30 gives 5400 seconds, so moving its
    // start to 14:00 puts its end at 15:30.
    m_form.startDatetime->selected.connect(
        this, [this] { m_customEventDuration = m_form.startDatetime->date().secsTo(m_form.endDatetime->date()); });
    m_form.startDatetime->changed.connect(this, [this] {
        m_form.endDatetime->setDate(m_form.startDatetime->date().addSecs(m_customEventDuration));
        updateDoneButton();
    });
    m_form.endDatetime->changed.connect(this, [this] { updateDoneButton(); });
    // The picked position is turned into seconds at once, and the row is then redrawn from the
    // seconds, so the offset remains the one record of the choice.
    m_form.reminder->picked.connect(this, [this](int choice) {
        m_reminderOffset = KVQReminderHelper::timeIntervalForReminderOffset(choice);
        fixUpAlertReminderElement();
    });
    m_form.note->selected.connect(this, [this] { displayNotes(); });
    if (m_form.invitees)
        m_form.invitees->selected.connect(this, [this] { displayInvitees(); });
    if (m_form.deleteButton)
        m_form.deleteButton->selected.connect(this, [this] { confirmDeletion(); });
}

void KVQScheduleItemViewController::updateDoneButton() {
    // The start must lie strictly before the end, so an item of no length cannot be confirmed.
    navigationItem().rightBarButtonItem()->setEnabled(!m_form.activityName->text().isEmpty() &&
                                                      m_form.startDatetime->date() < m_form.endDatetime->date());
    // The reminder choices are worded for the start time, so they are redone whenever the start
    // may have changed.
    fixUpAlertReminderElement();
}

void KVQScheduleItemViewController::fixUpAlertReminderElement() {
    const auto offsets = KVQReminderHelper::offsets();
    const auto found = std::ranges::find(offsets, m_reminderOffset);
    // An offset that is not among those on offer is shown as no reminder, but `m_reminderOffset`
    // keeps its value until the user picks another.
    const int choice = found == offsets.end() ? KVQReminderHelper::kNoReminder : int(found - offsets.begin());
    QStringList choices =
        KVQReminderHelper::offsetStringsForStartDateTime(KVQDateHelper::convertToLocal(m_form.startDatetime->date()));
    choices.prepend(Strings::ReminderNoReminderTitle());
    m_form.reminder->setItems(choices, choice);
    m_form.reminder->setValueText(KVQReminderHelper::descriptionForOffset(choice));
}

void KVQScheduleItemViewController::updateInviteesRow() {
    if (!m_form.invitees)
        return;
    // A count above zero means that `m_invitees` holds a list, so it can be read below without
    // another test.
    const qsizetype count = numberOfInvitees();
    if (count == 0)
        return m_form.invitees->setValueText(Strings::AddScheduleItemNoInvitees());
    const auto first = m_invitees->inviteeAtIndex(0)->attendee();
    const QString name = first ? first->displayableName().value_or(QString()) : QString();
    // Three invitees read as the first one's name followed by "+2". If that attendee cannot be
    // found, the name part is empty.
    m_form.invitees->setValueText(count > 1 ? name + u" +"_s + QString::number(count - 1) : name);
}

// The member is what gets saved and what the note page starts from; the row only displays it.
void KVQScheduleItemViewController::setNote(const QString &note) {
    m_note = note;
    m_form.note->setText(note);
}

void KVQScheduleItemViewController::displayNotes() {
    const auto notes = std::make_shared<KVQScheduleItemNotesHelperController>(m_note);
    // Each edit reaches the form straight away, so the note page can be left in any way without
    // losing text.
    notes->edited.connect(this, [this](const QString &note) { setNote(note); });
    if (auto *stack = navigationController())
        stack->pushViewController(notes);
}

void KVQScheduleItemViewController::displayInvitees() {
    const auto event = Event::selectedEvent();
    // The user comes from the event, so past the next check the event is known to exist too.
    const auto user = event ? event->user() : nullptr;
    if (!user || !KVQIsAuthenticatedUser())
        return popUp(Strings::UnableToAddInvitees(), Strings::MustBeLoggedInToAddInvitees());
    if (!user->isAttendeeInEvent(event))
        return port<AttendeeListAccess>().presentRestrictedDialog(event);
    port<InviteeScreens>().editInvitees(
        m_invitees, this, guarded(this, [this](const KVQScheduleItemInvitees &invitees) {
            // An emptied list becomes no list, the same state as that of a form that never had
            // invitees.
            m_invitees = invitees.numberOfInvitees() > 0 ? std::optional(invitees) : std::nullopt;
            updateInviteesRow();
        }));
}

/// The queue may hold it back for a while after an earlier alert: if the form has closed meanwhile, it is not shown.
void KVQScheduleItemViewController::popUp(const QString &title, const QString &message) {
    const AlertPtr alert = lf_alertViewWithTitle(title, message, {});
    alert->setScreen(view());
    lf_enqueue(alert);
}

void KVQScheduleItemViewController::finish() {
    auto item = buildScheduleItem();
    if (const MaybeText message = validate(*item))
        return popUp({}, *message);

    // Counted before the save, which may store invitees of its own: `logSave()` needs to know how
    // many there were until now.
    const qsizetype storedInvitees = ScheduleItemInvitee::numberOfScheduleItemInviteesForScheduleItemWithOid(item->oid);
    // A meeting is stored with its invitees or not at all, and the form stays as it is, so that Done can be tried
    // again and Cancel leaves nothing behind.
    using SaveFailure = KVQScheduleItemInvitees::SaveFailure;
    MaybeError error;
    // With invitees, the item and its invitees are saved in one call that tells which part failed.
    // Without them, the item is saved alone and any failure is the item's.
    const SaveFailure failure = numberOfInvitees() > 0 ? m_invitees->saveWithScheduleItem(*item, &error)
                                : item->saveInDatabaseQueue(currentEventDatabaseQueue(), &error) ? SaveFailure::None
                                                                                                 : SaveFailure::Item;
    if (failure == SaveFailure::Item) {
        logError("%@ failed to save schedule items with error %@", "finish", describeFailure(error));
        return popUp({}, Strings::ScheduleItemNotSaved());
    }
    if (failure == SaveFailure::Invitees) {
        logError("%@ failed to save %lu schedule item invitees with error %@", "finish", numberOfInvitees(),
                 describeFailure(error));
        return popUp({}, Strings::AppointmentInviteesNotSaved());
    }
    // Reached only when everything is stored, so a refused or failed save queues no upload, logs
    // no metric and touches no reminder.
    ScheduleItem::enqueueUpsyc();
    // Has to run before `m_scheduleItem` is assigned below, because a null there is how it
    // recognises a new item.
    logSave(storedInvitees);

    // An edited item is overwritten in place, so whoever shares the pointer sees the new values. A
    // new one is adopted, so that the notification and the signal below can carry it.
    if (m_scheduleItem)
        *m_scheduleItem = *item;
    else
        m_scheduleItem = item;
    scheduleReminderForScheduleItem(*m_scheduleItem);
    ScheduleItem::sendChangeNotificationForUpdates({m_scheduleItem}, {});
    // Comes last because the host closes the editor on this signal.
    didCreateScheduleItem.notify(m_scheduleItem);
}

/// A copy, so that the host's item stays as it is when the entry is refused.
ScheduleItem::Ptr KVQScheduleItemViewController::buildScheduleItem() const {
    auto item =
        m_scheduleItem ? std::make_shared<ScheduleItem>(*m_scheduleItem) : ScheduleItem::scheduleItemWithDictionary({});
    item->name = m_form.activityName->text().trimmed();
    item->location = m_form.location->text().trimmed();
    item->note = m_note.trimmed();
    item->startDatetime = KVQDateHelper::convertToLocal(m_form.startDatetime->date());
    item->endDatetime = KVQDateHelper::convertToLocal(m_form.endDatetime->date());
    // A missing organizer is stored as an empty text.
    item->organizer = item->organizer.value_or(u""_s).trimmed();
    item->isEditable = true;
    item->updatedBy = kUpdatedByClient;
    return item;
}

// A personal item that gains invitees is logged as a personal item canceled and an appointment
// created: with 0 stored and 2 now, that gives "canceled" with 0 and "created" with 2. Other edits
// of an existing item log nothing.
void KVQScheduleItemViewController::logSave(qsizetype storedInvitees) const {
    const bool becameMeeting = m_scheduleItem && storedInvitees == 0 && numberOfInvitees() > 0;
    if (becameMeeting)
        logItemMetric("canceled", 0);
    if (becameMeeting || !m_scheduleItem)
        logItemMetric("created", numberOfInvitees());
}

void KVQScheduleItemViewController::scheduleReminderForScheduleItem(const ScheduleItem &item) const {
    const auto context = KVQEventContextStore::current();
    const auto manager = context ? context->reminderManager() : nullptr;
    if (!manager)
        return;
    const KVQDatabaseQueue queue = currentEventDatabaseQueue();
    // The stored reminder is fetched first so that a changed offset updates it instead of adding a
    // second one for the same item.
    const auto existing = queue.inDatabase([&](KVQDatabase &db) { return reminderOf(item, db); });
    // An offset of 0 means the user wants no reminder, so a stored one is removed.
    if (m_reminderOffset == 0)
        return manager->deleteReminder(existing, queue);
    manager->persistReminderAndScheduleNotification(manager->createOrUpdateReminder(existing, item, m_reminderOffset),
                                                    queue);
}

void KVQScheduleItemViewController::confirmDeletion() {
    const auto alert = lf_alertWithTitle(Strings::DeleteButtonTitle(), Strings::DeleteScheduledItemMessage());
    alert->addCancelButton(Strings::CancelButtonTitle());
    // Nothing is deleted until this button is pressed. The row that leads here exists only when
    // the form was built for an existing item, so `m_scheduleItem` is set.
    alert->addButton(Strings::OKButtonTitle(), guarded(this, [this] { deleteScheduleItem(); }));
    alert->setScreen(view());
    lf_enqueue(alert);
}

void KVQScheduleItemViewController::deleteScheduleItem() {
    MaybeError error;
    // The record that tells the server of the deletion and the deletion itself share a
    // transaction. If the item cannot be deleted, the rollback takes the record back as well, and
    // the server is not told of a deletion that did not happen here.
    const bool isDeleted = currentEventDatabaseQueue().inTransaction([&](KVQDatabase &db, bool &rollback) {
        m_scheduleItem->createDeletedItemForUpSyncInDatabase(db);
        rollback = !m_scheduleItem->deleteInDatabase(db, &error);
    });
    // On failure the form stays open and no signal is sent.
    if (!isDeleted)
        return logError("Failed to delete a schedule item with error %@", describeFailure(error));
    logItemMetric("canceled", numberOfInvitees());
    ScheduleItem::sendChangeNotificationForUpdates({}, {m_scheduleItem});
    didDeleteScheduleItem.notify(m_scheduleItem);
}

} // namespace qh
