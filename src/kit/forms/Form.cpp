/*
 * Builds a scrolling form of cards whose rows can unfold an editor below their line. A tap makes a
 * row notify `selected`, and the form answers by unfolding that row and folding the others; a row
 * never unfolds itself. Picker and date rows put wheels in the editor and turn wheel positions
 * into an index or an instant. The date row keeps its instant in UTC and uses the zone of its
 * range for wheels and text.
 */
#include "kit/forms/Form.h"

#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "kit/forms/Wheel.h"
#include "kit/gestures/Gesture.h"
#include "platform/DateFormatter.h"
#include "platform/Text.h"

#include <QBoxLayout>

#include <algorithm>

namespace qh {
namespace {

constexpr int kRowHeight = 50;

} // namespace

FormRow::FormRow(const QString &title, const QString &identifier)
    : m_title(new Label(title)), m_value(new Label({}, style::font(), style::kSecondaryText)) {
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QWidget *line = row({m_title, grow(m_value)}).spacing(12).margins(style::kMargin, 0).toWidget();
    line->setFixedHeight(kRowHeight);
    line->setObjectName(identifier);
    // The tap belongs to the line, not to the whole row, so that using the unfolded editor does
    // not count as selecting the row.
    onTap(line, [this] { selected.notify(); });
    column({line}).into(this);
}

void FormRow::setValueText(const QString &text) {
    m_value->setText(text);
}

void FormRow::setExpanded(bool isExpanded) {
    // A row without an editor ignores this and keeps its value's colour, so the form can call it
    // on every row.
    if (!m_editor)
        return;
    m_editor->setVisible(isExpanded);
    m_value->setTextColor(isExpanded ? style::kTint : style::kSecondaryText);
}

void FormRow::setEditor(QWidget *editor) {
    m_editor = column({editor}).margins({style::kMargin, 0, style::kMargin, 8}).toWidget();
    // Relies on the column that the constructor installed as this row's layout.
    layout()->addWidget(m_editor);
    setExpanded(false);
}

TextRow::TextRow(const QString &placeholder, const QString &identifier)
    : FormRow(placeholder, identifier), m_placeholder(placeholder) {
    valueLabel()->hide();
    titleLabel()->setElideMode(Qt::ElideRight);
    setText({});
}

void TextRow::setText(const QString &text) {
    // Line breaks and runs of spaces become single spaces, so "a\n  b" shows as "a b". Text of
    // nothing but white space shows the placeholder.
    const QString line = text.simplified();
    titleLabel()->setText(line.isEmpty() ? m_placeholder : line);
    titleLabel()->setTextColor(line.isEmpty() ? style::kPlaceholder : style::kText);
}

PickerRow::PickerRow(const QString &title, const QString &identifier)
    : FormRow(title, identifier), m_wheel(new Wheel(title)) {
    setEditor(m_wheel);
    m_wheel->turned.connect(this, [this](int index) { picked.notify(index); });
}

const QStringList &PickerRow::items() const {
    return m_wheel->items();
}

void PickerRow::setItems(const QStringList &items, int currentIndex) {
    m_wheel->setItems(items);
    // Set after the items, since the index refers to the new list.
    m_wheel->setCurrentIndex(currentIndex);
}

DateTimeRow::DateTimeRow(const QString &title, const QString &identifier, const Range &range)
    : FormRow(title, identifier), m_range(range), m_day(new Wheel(u"Day"_s)), m_hour(new Wheel(u"Hour"_s)),
      m_minute(new Wheel(u"Minute"_s)) {
    // std::clamp() in pick() needs ordered limits, and the day wheel needs at least one day. A
    // maximum before the minimum is raised to it.
    m_range.maximum = std::max(range.minimum, range.maximum);

    const auto dayFormat = DateFormatter::fromTemplate(u"EEEMMMd");
    const DateFormatter hourFormat(u"h a", DateFormatter::currentLocale());
    QStringList days, hours, minutes;
    for (QDate day = firstDay(); day <= m_range.maximum.toTimeZone(range.zone).date(); day = day.addDays(1))
        days << dayFormat.stringFromDate(day.startOfDay(Qt::UTC));
    // Each position in this wheel is the hour itself, and in the next one the minute divided by
    // the interval. setDate() and readWheels() depend on that.
    for (int hour = 0; hour < 24; ++hour)
        hours << hourFormat.stringFromDate(QDateTime(firstDay(), QTime(hour, 0), Qt::UTC));
    for (int minute = 0; minute < 60; minute += kMinuteInterval)
        minutes << QString::number(minute).rightJustified(2, u'0');
    m_day->setItems(days);
    m_hour->setItems(hours);
    m_minute->setItems(minutes);

    for (Wheel *wheel : {m_day, m_hour, m_minute})
        wheel->turned.connect(this, [this](int) { readWheels(); });
    setEditor(row({grow(m_day, 4), grow(m_hour, 3), grow(m_minute, 2)}).toWidget());
    setDate(range.minimum);
}

QDate DateTimeRow::firstDay() const {
    // The day is the zone's, not UTC's: a minimum of 23:30 UTC falls on the next day in a zone two
    // hours ahead.
    return m_range.minimum.toTimeZone(m_range.zone).date();
}

void DateTimeRow::setDate(const QDateTime &date) {
    m_date = date.toUTC();
    const QDateTime local = date.toTimeZone(m_range.zone);
    m_day->setCurrentIndex(int(firstDay().daysTo(local.date())));
    m_hour->setCurrentIndex(local.time().hour());
    // Rounds down to a step: minute 47 selects position 9, which reads 45. The date itself keeps
    // 47 until the wheels are read.
    m_minute->setCurrentIndex(local.time().minute() / kMinuteInterval);
    setValueText(DateFormatter::fromTemplate(u"EEEMMMdjjmm").inTimeZone(m_range.zone).stringFromDate(m_date));
}

void DateTimeRow::pick(const QDateTime &date) {
    // With a minimum of 10:20, a pick of 10:00 on that day becomes 10:20, and setDate() sets the
    // wheels to match. Listeners are told after that, even if the date came out the same.
    setDate(std::clamp(date, m_range.minimum, m_range.maximum));
    changed.notify();
}

void DateTimeRow::readWheels() {
    // UTC only carries the wall-clock fields here. It has no clock changes, so every wheel
    // position forms a valid reading before it is converted for the zone.
    const QTime time(m_hour->currentIndex(), m_minute->currentIndex() * kMinuteInterval);
    pick(instantOfWallClock(QDateTime(firstDay().addDays(m_day->currentIndex()), time, Qt::UTC), m_range.zone));
}

Form::Form() {
    setBackgroundColor(style::kGroupedBackground);
    // addSection() adds its cards to this column.
    column().spacing(18).margins(style::kMargin, 20).into(contentView());
}

void Form::addSection(const QList<QWidget *> &rows) {
    const Stack stack = column();
    for (QWidget *widget : rows) {
        if (widget != rows.first())
            stack.add(row({space(style::kMargin), grow(View::separator())}));
        if (auto *formRow = dynamic_cast<FormRow *>(widget)) {
            // The form keeps plain pointers to the rows of all its sections, so a row must live as
            // long as the form can be tapped.
            m_rows.append(formRow);
            formRow->selected.connect(this, [this, formRow] { toggle(formRow); });
            stack.add(formRow);
        } else {
            widget->setMinimumHeight(kRowHeight);
            stack.add(row({grow(widget)}).margins(style::kMargin, 0));
        }
    }
    auto *card = new View(style::kBackground);
    card->setCornerRadius(12);
    stack.into(card);
    contentView()->layout()->addWidget(card);
}

void Form::toggle(FormRow *row) {
    // Folds every row but the tapped one, which flips. Its old state is read in its own turn of
    // the loop, just before it changes.
    for (FormRow *other : std::as_const(m_rows))
        other->setExpanded(other == row && !row->isExpanded());
}

} // namespace qh
