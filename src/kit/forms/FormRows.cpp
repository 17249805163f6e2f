/*
 * Rows for a form, each a heading line with an optional editor that a tap on the heading unfolds.
 * The row flips itself first and then notifies `tapped`, so that a container need only fold the
 * others. Choices come from wheels whose setters are silent: a row can write a corrected position
 * back to its wheels without being called again, and it notifies its own `changed` last.
 */
#include "kit/forms/FormRows.h"

#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "kit/forms/PickerWheel.h"
#include "kit/gestures/Gesture.h"
#include "platform/DateFormatter.h"

#include <QLayout>

namespace qh {
namespace {

constexpr int kRowHeight = 48;

QString format(QStringView fields, const QDateTime &date, const QTimeZone &zone = QTimeZone::utc()) {
    return DateFormatter::fromTemplate(fields).inTimeZone(zone).stringFromDate(date);
}

// Leaves out `end` itself: 60 in steps of 5 gives "00" to "55", twelve entries. The step must be
// above zero, or the loop would not end.
QStringList twoDigitNumbers(int end, int step) {
    QStringList numbers;
    for (int number = 0; number < end; number += step)
        numbers.append(QString::number(number).rightJustified(2, u'0'));
    return numbers;
}

} // namespace

FormRow::FormRow(const QString &title)
    : m_titleLabel(new Label(title)), m_valueLabel(new Label({}, style::font(), style::kSecondaryText)) {
    m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QWidget *heading = row({m_titleLabel, grow(m_valueLabel)}).spacing(12).margins(style::kMargin, 0).toWidget();
    heading->setFixedHeight(kRowHeight);
    onTap(heading, [this] {
        setUnfolded(!isUnfolded());
        tapped.notify();
    });
    column({heading}).into(this);
}

void FormRow::setValueText(const QString &text) {
    m_valueLabel->setText(text);
}

void FormRow::setTitleColor(const QColor &color) {
    m_titleLabel->setTextColor(color);
}

void FormRow::setUnfolded(bool isUnfolded) {
    if (!m_editor)
        return;
    m_editor->setVisible(isUnfolded);
    m_valueLabel->setTextColor(isUnfolded ? style::kTint : style::kSecondaryText);
}

void FormRow::setEditor(QWidget *editor) {
    m_editor = editor;
    layout()->addWidget(editor);
    // Starts folded; the value already has its folded colour.
    editor->hide();
}

FormPickerRow::FormPickerRow(const QString &title, const QStringList &items)
    : FormRow(title), m_wheel(new PickerWheel(title + u" choices"_s)) {
    setEditor(row({grow(m_wheel)}).margins(style::kMargin, 6).toWidget());
    setItems(items);
    m_wheel->changed.connect(this, [this](int index) {
        // The wheel has already moved; this brings the value text in line before listeners hear of
        // the choice.
        setSelectedIndex(index);
        changed.notify(index);
    });
}

void FormPickerRow::setItems(const QStringList &items) {
    m_items = items;
    m_wheel->setItems(items);
    // Refreshes the value text even where the index stays. The wheel has clamped it by now: index
    // 4 with three new items becomes 2.
    setSelectedIndex(selectedIndex());
}

int FormPickerRow::selectedIndex() const {
    return m_wheel->selectedIndex();
}

void FormPickerRow::setSelectedIndex(int index) {
    m_wheel->setSelectedIndex(index);
    // Reads the index back, as the wheel may have clamped it. An empty list gives an empty text.
    setValueText(m_items.value(selectedIndex()));
}

FormDateRow::FormDateRow(const QString &title, const QDateTime &date, Range range)
    : FormRow(title), m_range(std::move(range)), m_firstDay(m_range.minimum.toTimeZone(m_range.zone).date()),
      m_dayWheel(new PickerWheel(u"Day"_s)), m_hourWheel(new PickerWheel(u"Hour"_s)),
      m_minuteWheel(new PickerWheel(u"Minute"_s)) {
    QStringList days;
    // The first day comes from m_range, which is declared before it and so is ready. An invalid
    // minimum leaves the wheel without days. Labels are made and formatted in UTC, so that no zone
    // shifts them to a neighbouring day.
    for (QDate day = m_firstDay; day.isValid() && day <= m_range.maximum.toTimeZone(m_range.zone).date();
         day = day.addDays(1))
        days.append(format(u"EEEMMMd", day.startOfDay(Qt::UTC)));
    m_dayWheel->setItems(days);
    m_hourWheel->setItems(twoDigitNumbers(24, 1));
    m_minuteWheel->setItems(twoDigitNumbers(60, m_range.minuteInterval));
    for (PickerWheel *wheel : {m_dayWheel, m_hourWheel, m_minuteWheel})
        wheel->changed.connect(this, [this](int) { takeDateFromWheels(); });
    setEditor(row({grow(m_dayWheel, 2), grow(m_hourWheel), grow(m_minuteWheel)}).margins(style::kMargin, 6).toWidget());
    setDate(date);
}

void FormDateRow::setDate(const QDateTime &date) {
    m_date = date;
    const QDateTime local = date.toTimeZone(m_range.zone);
    // The wheel clamps a day outside the range to its first or last entry, while m_date and the
    // value text keep the true date.
    m_dayWheel->setSelectedIndex(int(m_firstDay.daysTo(local.date())));
    m_hourWheel->setSelectedIndex(local.time().hour());
    // With an interval of 5, minute 47 selects position 9, shown as 45. Turning any wheel then
    // takes 45 as the minute.
    m_minuteWheel->setSelectedIndex(local.time().minute() / m_range.minuteInterval);
    setValueText(format(u"EEEMMMdjjmm", date, m_range.zone));
}

void FormDateRow::takeDateFromWheels() {
    const QDateTime reading(
        m_firstDay.addDays(m_dayWheel->selectedIndex()),
        QTime(m_hourWheel->selectedIndex(), m_minuteWheel->selectedIndex() * m_range.minuteInterval), Qt::UTC);
    // The minimum wins if the limits are out of order. With a minimum of 10:20, wheels at 10:00 on
    // that day move to 10:20.
    setDate(std::max(m_range.minimum, std::min(instantOfWallClock(reading, m_range.zone), m_range.maximum)));
    changed.notify(m_date);
}

} // namespace qh
