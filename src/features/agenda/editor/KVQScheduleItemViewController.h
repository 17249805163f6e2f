#pragma once

#include "features/agenda/editor/KVQScheduleItemFormBuilder.h"
#include "model/schedule/KVQScheduleItemInvitees.h"
#include "model/schedule/ScheduleItem.h"

namespace qh {

class LFMeetingDefaultSchedule;

/// Port: the screens on which an organizer picks and reviews invitees. Main thread only.
struct InviteeScreens {
    virtual ~InviteeScreens() = default;
    /// Shows the list or, when there is none yet, the picker. `changed` is not called when the user cancels.
    virtual void editInvitees(const std::optional<KVQScheduleItemInvitees> &, ViewController * /*editor*/,
                              std::function<void(const KVQScheduleItemInvitees &)> /*changed*/) {}
};

/// Creates, edits or deletes a personal schedule item or a meeting. It never closes itself: its host does, on one of
/// the three signals.
class KVQScheduleItemViewController : public ViewController {
public:
    /// Without an item it makes a new one.
    explicit KVQScheduleItemViewController(ScheduleItem::Ptr item = {});

    /// An item was saved, new or edited.
    Signal<ScheduleItem::Ptr> didCreateScheduleItem;
    Signal<ScheduleItem::Ptr> didDeleteScheduleItem;
    Signal<> didCancel;

    /// Proposes a meeting.
    void setDefaultFormValueInvitee(const ScheduleItemInvitee::Ptr &invitee, const LFMeetingDefaultSchedule &schedule);
    const ScheduleItemForm &form();

protected:
    QWidget *loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void fillForm(const ScheduleItem &item);
    void connectForm();
    void updateDoneButton();
    void fixUpAlertReminderElement();
    void updateInviteesRow();
    void setNote(const QString &note);
    void displayNotes();
    void displayInvitees();
    qsizetype numberOfInvitees() const { return m_invitees ? m_invitees->numberOfInvitees() : 0; }

    void popUp(const QString &title, const QString &message);
    void finish();
    ScheduleItem::Ptr buildScheduleItem() const;
    void logSave(qsizetype storedInvitees) const;
    void scheduleReminderForScheduleItem(const ScheduleItem &item) const;
    void confirmDeletion();
    void deleteScheduleItem();

    ScheduleItem::Ptr m_scheduleItem;
    std::optional<KVQScheduleItemInvitees> m_invitees;
    ScheduleItemForm m_form;
    QString m_note;
    /// In seconds from the start; 0 for no reminder.
    double m_reminderOffset = 0;
    /// The length, in seconds, that the item keeps while its start is moved.
    qint64 m_customEventDuration = 0;
};

} // namespace qh
