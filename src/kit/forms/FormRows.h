#pragma once

#include "kit/View.h"
#include "platform/Signal.h"

#include <QDateTime>
#include <QTimeZone>

namespace qh {

class Label;
class PickerWheel;

/// A row with a title and a value. Given an editor, a tap unfolds that below it.
class FormRow : public View {
public:
    explicit FormRow(const QString &title);

    Signal<> tapped;

    void setValueText(const QString &text);
    void setTitleColor(const QColor &color);
    bool isUnfolded() const { return m_editor && !m_editor->isHidden(); }
    void setUnfolded(bool isUnfolded);

protected:
    void setEditor(QWidget *editor);

private:
    Label *m_titleLabel;
    Label *m_valueLabel;
    QWidget *m_editor = nullptr;
};

/// One choice among a few.
class FormPickerRow : public FormRow {
public:
    FormPickerRow(const QString &title, const QStringList &items);

    /// The user chose another item.
    Signal<int> changed;

    void setItems(const QStringList &items);
    int selectedIndex() const;
    void setSelectedIndex(int index);

private:
    PickerWheel *m_wheel;
    QStringList m_items;
};

/// An instant within limits, shown as the clocks of a zone show it.
class FormDateRow : public FormRow {
public:
    struct Range {
        QDateTime minimum;
        QDateTime maximum;
        QTimeZone zone = QTimeZone::utc();
        int minuteInterval = 5;
    };

    FormDateRow(const QString &title, const QDateTime &date, Range range);

    /// The user chose another instant.
    Signal<QDateTime> changed;

    const QDateTime &date() const { return m_date; }
    /// Only the user's choices are held to the range, so that a stored date is never altered by being shown.
    void setDate(const QDateTime &date);

private:
    void takeDateFromWheels();

    const Range m_range;
    QDateTime m_date;
    QDate m_firstDay;
    PickerWheel *m_dayWheel;
    PickerWheel *m_hourWheel;
    PickerWheel *m_minuteWheel;
};

} // namespace qh
