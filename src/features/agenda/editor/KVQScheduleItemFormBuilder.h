#pragma once

#include "kit/controllers/ViewController.h"
#include "kit/forms/Form.h"

namespace qh {

class TextField;

/// The editor's form and the rows in it, which it owns.
struct ScheduleItemForm {
    Form *view = nullptr;
    TextField *activityName = nullptr;
    TextField *location = nullptr;
    DateTimeRow *startDatetime = nullptr;
    DateTimeRow *endDatetime = nullptr;
    PickerRow *reminder = nullptr;
    /// Null unless the app and the event both have appointments.
    FormRow *invitees = nullptr;
    TextRow *note = nullptr;
    /// Null for a new item.
    FormRow *deleteButton = nullptr;
};

/// Lays out the form for an item of the selected event.
struct KVQScheduleItemFormBuilder {
    static ScheduleItemForm createWithDeleteButton(bool hasDeleteButton);
    /// The start proposed for a new item: the next quarter hour, kept within the event.
    static QDateTime defaultDate();
};

/// Edits an item's description on a screen of its own, with a back arrow in the bar's text colour.
class KVQScheduleItemNotesHelperController : public ViewController {
public:
    explicit KVQScheduleItemNotesHelperController(QString text);

    Signal<QString> edited;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void setupNavigationBar();
    void updateTheming();

    QString m_initialText;
};

} // namespace qh
