#pragma once

#include "kit/View.h"
#include "polling/model/TXPSurvey.h"

#include <QDate>
#include <QTime>

namespace qh {

class Wheel;

/// The wheels of a date (day, month and year, in the order the choice gives, within its allowed range) or of a time
/// (hours and minutes, with AM and PM on a twelve-hour clock). The wheels are rebuilt around each new date, so a
/// date outside the range cannot be set.
class DatePickerView : public View {
public:
    DatePickerView(bool isDate, const TXPChoice &choice);

    /// A stored "dd/MM/yyyy" or "HH:mm" as the choice shows it: a date's parts in the order of its wheels, the
    /// month by name; a time on the choice's clock.
    static QString displayText(bool isDate, const TXPChoice &choice, const QString &stored);

    /// Turns the wheels to a stored "dd/MM/yyyy" or "HH:mm", or to a sensible start without one.
    void setStoredValue(const MaybeText &stored);
    /// What the wheels show, as it is stored.
    QString storedText() const;
    QDate date() const { return m_date; }
    QTime time() const { return m_time; }
    void setDate(QDate date);
    void setTime(QTime time);
    QDate minimumDate() const { return m_minimum; }
    QDate maximumDate() const { return m_maximum; }
    /// Today when the range holds it, else the middle of the range.
    QDate sensibleDate() const;

private:
    void rebuild();
    void read();

    bool m_isDate;
    bool m_is24Hours = true;
    QDate m_minimum;
    QDate m_maximum;
    QDate m_date;
    QTime m_time{12, 0};
    /// Day, month and year wheels, or hour, minute and AM/PM.
    Wheel *m_day = nullptr, *m_month = nullptr, *m_year = nullptr;
    Wheel *m_hour = nullptr, *m_minute = nullptr, *m_meridiem = nullptr;
    bool m_isRebuilding = false;
};

} // namespace qh
