/*
 * Builds the schedule item form with its starting values, and the separate page on which the note
 * is typed. The bounds of the two date rows and the proposed start are both worked out from the
 * first and last day of the selected event. Days and hours are reckoned by the event's clocks and
 * then turned into UTC, so each step has to keep track of which of the two it holds. The note page
 * passes each edit on through its signal as it happens, so leaving it needs no confirmation.
 */
#include "features/agenda/editor/KVQScheduleItemFormBuilder.h"

#include "foundation/KVQFeatureFlags.h"
#include "foundation/OutsideValues.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Label.h"
#include "kit/controls/TextField.h"
#include "kit/controls/TextView.h"
#include "model/event/Event.h"
#include "navigation/screens/BarButtons.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Stylesheet.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "views/KVQTiledTextureView.h"

namespace qh {
namespace {

namespace Pairs = LFLocalizationAndAccessibilityManager;

constexpr int kHour = 3600;

/// The instants at which the event's first and last day begin, bounded as the schedule bounds them. A first day that
/// is missing, or no date of any event, counts as today, and such a last day as the first.
std::pair<QDateTime, QDateTime> eventDays() {
    // Takes the day's date and time as read off the event's clocks and gives the matching instant
    // in UTC.
    const auto instant = [](const QDateTime &day) {
        return KVQDateHelper::convertToUTCFromLocalDate(day, KVQDateHelper::eventTimezone());
    };
    const auto event = Event::selectedEvent();
    // The organiser's dates, which a sync brings back as they were written.
    const auto start = event ? outside::dateWithin(event->startDate) : std::nullopt;
    const auto end = event ? outside::dateWithin(event->endDate) : std::nullopt;
    // The clamp in the return also lifts an end that lies before the start up to the start, so the
    // last day never precedes the first. Without an event both are the same day.
    const QDateTime first = start ? instant(*start) : KVQDateHelper::midnightNightBeforeFromDate(Clock::now());
    // An end far ahead of the start would make a wheel of one entry a day.
    return {first, end ? std::clamp(instant(*end), first, first.addDays(Event::kMostDaysOffered - 1)) : first};
}

// `last` is the moment the last day begins, so the range has to run to the beginning of the day
// after for the whole last day to be pickable. The day is added in the event's zone because a day
// on which the clocks change lasts 23 or 25 hours, while in UTC it would be exactly 24.
DateTimeRow::Range pickableRange() {
    const auto [first, last] = eventDays();
    const QTimeZone zone = KVQDateHelper::eventTimezone().value_or(QTimeZone::utc());
    return {first, last.toTimeZone(zone).addDays(1).toUTC(), zone};
}

TextField *makeEntry(const LFLocalizationAndAccessibility &pair) {
    auto *field = new TextField(*pair.localizedString);
    field->setObjectName(*pair.accessibilityIdentifier);
    field->setPlain();
    return field;
}

// Further arguments follow the title and the identifier into the row's constructor, as the range
// does for a `DateTimeRow`.
template <class Row, class... Arguments>
Row *makeRow(const LFLocalizationAndAccessibility &pair, const Arguments &...arguments) {
    return new Row(*pair.localizedString, *pair.accessibilityIdentifier, arguments...);
}

} // namespace

ScheduleItemForm KVQScheduleItemFormBuilder::createWithDeleteButton(bool hasDeleteButton) {
    ScheduleItemForm form{.view = new Form};
    form.view->setObjectName(*Pairs::AddScheduleItemAddActivityTitle().accessibilityIdentifier);
    form.view->setBackgroundView(KVQTiledTextureView::detailBackground());

    form.activityName = makeEntry(Pairs::AddScheduleItemTitlePlaceholder());
    form.location = makeEntry(Pairs::AddScheduleItemLocationPlaceholder());
    form.view->addSection({form.activityName, form.location});

    form.startDatetime = makeRow<DateTimeRow>(Pairs::AddScheduleItemStartTitle(), pickableRange());
    form.endDatetime = makeRow<DateTimeRow>(Pairs::AddScheduleItemEndTitle(), pickableRange());
    form.startDatetime->setDate(defaultDate());
    // The end is counted from the date that the start row reports, so the two rows agree on a
    // length of one hour: a start of 10:15 gives 11:15.
    form.endDatetime->setDate(form.startDatetime->date().addSecs(kHour));
    form.view->addSection({form.startDatetime, form.endDatetime});

    form.reminder = makeRow<PickerRow>(Pairs::AddScheduleItemAlertTitle());
    form.view->addSection({form.reminder});

    const auto event = Event::selectedEvent();
    if (KVQFeatureFlags::attendeeAppointmentsEnabled() && event && event->attendeeAppointmentsEnabled()) {
        form.invitees = makeRow<FormRow>(Pairs::AddScheduleItemInvitees());
        form.view->addSection({form.invitees});
    }

    form.note = makeRow<TextRow>(Pairs::AddScheduleItemDescriptionPlaceholderText());
    form.view->addSection({form.note});

    if (hasDeleteButton) {
        form.deleteButton = new FormRow(QuillhavenStrings::DeleteButtonTitle());
        form.deleteButton->titleLabel()->setTextColor(style::kDestructive);
        form.view->addSection({form.deleteButton});
    }
    return form;
}

QDateTime KVQScheduleItemFormBuilder::defaultDate() {
    const auto [first, last] = eventDays();
    const QDateTime now = Clock::now();
    // Goes on to the next quarter, never staying on the current one: at 10:07 it adds 8 minutes
    // and gets 10:15, and at 10:15 it adds 15 and gets 10:30.
    const QDateTime nextQuarter = now.addSecs((15 - now.time().minute() % 15) * 60);
    // Nine in the morning of the first day by the event's clocks: read in UTC, an event east of it would get
    // midnight, and one west of it the small hours.
    const QDateTime firstDay = KVQDateHelper::convertToLocal(first);
    // A first day that begins at 0:00 gets nine hours added. One that begins at 14:00 gets none,
    // since `max` stops the difference from going below zero.
    const QDateTime firstMorning = KVQDateHelper::convertToUTCFromLocalDate(
        firstDay.addSecs(std::max(0, 9 - firstDay.time().hour()) * kHour), KVQDateHelper::eventTimezone());
    // Before the event the first morning is the later of the two, and once the event is running
    // the next quarter is.
    const QDateTime date = std::max(nextQuarter, firstMorning);
    // The cap is the beginning of the last day. On a one-day event that is also the beginning of
    // the first, and capping there would pull nine o'clock back to it, so the date is returned
    // uncapped.
    return first == last ? date : std::min(date, last);
}

KVQScheduleItemNotesHelperController::KVQScheduleItemNotesHelperController(QString text)
    : m_initialText(std::move(text)) {
    setupNavigationBar();
}

void KVQScheduleItemNotesHelperController::setupNavigationBar() {
    navigationItem().setLeftBarButtonItem(KVQBackBarButtonItem::backButtonItemWithTarget(this, [this] {
        if (auto *stack = navigationController())
            stack->popViewController();
    }));
}

QWidget *KVQScheduleItemNotesHelperController::loadView() {
    auto *text = new TextView(title());
    text->setText(m_initialText);
    // Connected after the initial text is set, so that filling the page is not reported as an
    // edit.
    text->edited.connect(this, [this](const QString &note) { edited.notify(note); });
    auto *page = new View(style::kBackground);
    fill(page, text, QMargins() + style::kMargin);
    page->setFocusProxy(text);
    return page;
}

void KVQScheduleItemNotesHelperController::viewDidLoad() {
    // The bar's tint is redone only when the navigation bar's text colour is among the changed
    // keys.
    notifications().observe(KVQThemeEngineColorsDidChangeNotification, this, [this](const Notice &notice) {
        if (notice.userInfo.value(KVQThemeEngineChangeKeys).toTextList().contains(themeKey::kNavBarText))
            updateTheming();
    });
}

void KVQScheduleItemNotesHelperController::viewWillAppear(bool) {
    setTitle(QuillhavenStrings::DescriptionTitle());
    updateTheming();
}

// A tablet shows the editor in a popover, whose bar is not themed.
void KVQScheduleItemNotesHelperController::updateTheming() {
    if (const BarButtonItemPtr back = navigationItem().leftBarButtonItem())
        back->setTintColor(Device::isTablet() ? ios7BlueColor() : themeColor(themeKey::kNavBarText, style::kTint));
}

void KVQScheduleItemNotesHelperController::viewDidAppear(bool) {
    // The page hands the focus to the text through its focus proxy, so typing can start at once.
    view()->setFocus();
}

} // namespace qh
