/*
 * Builds the cards for sessions and for custom schedule items, both under a coloured title strip.
 * The constructors fix the layout and register the controls whose taps are reported; setItem then
 * refills the same widgets and shows or hides them. For a session it combines the item with the
 * selected event's settings, the stored rating and the check-in count from the delegate. Custom
 * items need none of these and offer only removal and a reminder.
 */
#include "cards/cells/KVQCardScheduleViewCell.h"

#include "cards/controls/KVQRatingsView.h"
#include "cards/controls/KVQScheduleButton.h"
#include "cards/items/KVQCardItem.h"
#include "database/DatabaseContexts.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/event/Event.h"
#include "model/schedule/Activity.h"
#include "model/user_data/Rating.h"
#include "model/users/User.h"
#include "platform/Format.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

#include <QPainter>

namespace qh {
namespace {

constexpr int kImageHeight = 160;
constexpr int kMostCheckInsCounted = 99;
constexpr int kMinutesBeforeLastReminder = 5;

KVQCardAccessoryView *makeLocationView() {
    return new KVQCardAccessoryView(lf_bundleImageNamed("detail-view/small-location.png"),
                                    AccessoryControlType::Location);
}

CardButtonTypes footerButtonsFor(const Activity &session, const Event::Ptr &event) {
    CardButtonTypes buttons{CardButtonType::Notes, CardButtonType::Bookmark};
    if (lf_hasText(session.locationOid))
        buttons.append(CardButtonType::Map);
    // Only a session still far enough ahead can have a reminder: one that starts in 30 minutes
    // gets the button, one that starts in 3 does not.
    if (!session.isOver() && !session.isHappeningNow() && !session.willStartWithinMinutes(kMinutesBeforeLastReminder))
        buttons.append(CardButtonType::Reminder);
    // Without an event there is no photo button, in line with the controller, which shares no
    // photo without one or with sharing off.
    if (event && event->eventSharingLevel() != SharingLevel::Off && !KVQIsBlockedUser())
        buttons.append(CardButtonType::Photo);
    return buttons;
}

/// Empty for none.
QString checkInsText(qint64 count) {
    // A count of 0 gives no text, 1 the singular, 2 to 99 the number itself, and from 100 on a
    // fixed text without a number.
    if (count <= 0)
        return {};
    if (count == 1)
        return QuillhavenStrings::SessionDetailOneCheckIn();
    if (count > kMostCheckInsCounted)
        return QuillhavenStrings::SessionDetailManyCheckIns();
    return formatText(QuillhavenStrings::SessionDetailMultipleCheckInsFormatString(), count);
}

int storedRatingOf(const Activity &session) {
    const Rating::Ptr stored = currentEventDatabaseQueue().inDatabase([&](KVQDatabase &db) {
        return Rating::ratingWithTableName(Activity::tableName(), session.oid.value_or(QString()), db);
    });
    // Both no stored rating and one without a value come out as 0.
    return stored ? stored->rating.value_or(0) : 0;
}

} // namespace

KVQCardScheduleHeaderView::KVQCardScheduleHeaderView(QWidget *parent)
    : View(parent), m_headerLabel(new Label({}, style::boldFont(15), style::kText, 0)) {
    m_headerLabel->setAlignment(Qt::AlignCenter);
    setTextColorWithThemeKey(m_headerLabel, themeKey::kDetailCardHeaderText);
    // The strip's colour is read while painting, so a change of theme needs a repaint to show.
    followTheme(this, [this] { update(); });
    column({m_headerLabel}).margins(12, 11).into(this);
}

void KVQCardScheduleHeaderView::draw(QPainter &painter) {
    // The shape reaches below the strip, so that only its upper corners are round.
    constexpr qreal radius = KVQCardViewCell::kCornerRadius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(themeColor(themeKey::kDetailCardHeaderBackground, style::kFill));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius), radius, radius);
}

KVQCardScheduleViewCell::KVQCardScheduleViewCell(QWidget *parent)
    : KVQCardViewCell(parent), m_imageView(makeHeaderImageView(kImageHeight)), m_locationView(makeLocationView()),
      m_checkInsView(new KVQCardAccessoryView(lf_bundleImageNamed("detail-view/small-attendee.png"))),
      m_scheduleButton(new KVQScheduleButton), m_ratingsView(new KVQRatingsView) {
    // The check-ins line is left out here: it is made without a control type and only informs.
    reportTapsOf(m_locationView);
    reportTapsOf(m_scheduleButton);
    reportTapsOf(m_ratingsView);

    const Stack texts = column({m_nameLabel, m_codeLabel, m_locationView, m_checkInsView}).spacing(6);
    const Stack controls = column({m_scheduleButton, m_ratingsView}).spacing(8);
    setContent(column({m_headerView, column({m_imageView, texts, controls}).spacing(14).margins({16, 16, 16, 10})}));
}

void KVQCardScheduleViewCell::setItem(const KVQCardScheduleItem &item) {
    // The item must carry an activity, as it is used without a check.
    const Activity &session = *item.activity;
    const Event::Ptr event = Event::selectedEvent();

    showText(m_headerView->headerLabel(), item.title);
    showAsset(m_imageView, item.headerAsset);
    showText(m_nameLabel, item.subtitle);
    showText(m_codeLabel, item.activityCode);
    showAccessory(m_locationView, item.location);
    // The delegate is asked only if an event is selected and allows check-ins. Otherwise the count
    // is 0, which gives an empty text.
    showAccessory(m_checkInsView,
                  checkInsText(event && !event->disableCheckins() ? delegate()->checkInCount(session) : 0));

    const auto state = KVQScheduleButton::scheduleButtonStateForActivity(session);
    // Without a state the button is hidden; Add merely fills in, so that no state from an earlier
    // item is left on it.
    m_scheduleButton->setScheduleButtonState(state.value_or(ScheduleButtonState::Add));
    m_scheduleButton->setVisible(state.has_value());
    // Set on each refill even when the view is then hidden, so that it never keeps the rating of
    // another session.
    m_ratingsView->setRating(storedRatingOf(session));
    m_ratingsView->setVisible(event && !event->disableRatings());

    configureButtonRowWithButtons(footerButtonsFor(session, event), session);
}

KVQCardCustomScheduleItemViewCell::KVQCardCustomScheduleItemViewCell(QWidget *parent)
    : KVQCardViewCell(parent), m_locationView(makeLocationView()), m_removeButton(new KVQScheduleButton) {
    // Removing is all this button does here, so its state is set once and setItem only shows or
    // hides it.
    m_removeButton->setScheduleButtonState(ScheduleButtonState::Remove);
    // The location line is not registered, so unlike on a session's card its taps are not
    // reported.
    reportTapsOf(m_removeButton);

    const Stack texts = column({m_nameLabel, m_locationView}).spacing(6);
    setContent(column({m_headerView, column({texts, m_removeButton}).spacing(14).margins(style::kMargin)}));
}

void KVQCardCustomScheduleItemViewCell::setItem(const KVQCardCustomScheduleItem &item) {
    showText(m_headerView->headerLabel(), item.title);
    showText(m_nameLabel, item.subtitle);
    showAccessory(m_locationView, item.location);
    m_removeButton->setVisible(item.isEditable);
    // A past item gets an empty button list, as there is nothing left to be reminded of.
    configureButtonRowWithButtons(item.isOver ? CardButtonTypes() : CardButtonTypes{CardButtonType::Reminder},
                                  *item.persistentObject);
}

} // namespace qh
