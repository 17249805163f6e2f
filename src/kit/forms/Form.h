#pragma once

#include "kit/scrolling/ScrollView.h"

#include <QDateTime>
#include <QTimeZone>

namespace qh {

class Label;
class Wheel;

/// A row with a title and a value. It may have an editor, which unfolds below it.
class FormRow : public View {
public:
    explicit FormRow(const QString &title, const QString &identifier = {});

    Signal<> selected;

    Label *titleLabel() const { return m_title; }
    void setValueText(const QString &text);
    bool isExpanded() const { return m_editor && !m_editor->isHidden(); }
    void setExpanded(bool isExpanded);

protected:
    void setEditor(QWidget *editor);
    Label *valueLabel() const { return m_value; }

private:
    Label *m_title;
    Label *m_value;
    QWidget *m_editor = nullptr;
};

/// A text edited on a screen of its own. The row shows it on one line, or its placeholder while it is empty.
class TextRow : public FormRow {
public:
    TextRow(const QString &placeholder, const QString &identifier);

    void setText(const QString &text);

private:
    QString m_placeholder;
};

/// A choice among texts.
class PickerRow : public FormRow {
public:
    PickerRow(const QString &title, const QString &identifier);

    Signal<int> picked;

    const QStringList &items() const;
    void setItems(const QStringList &items, int currentIndex);

private:
    Wheel *m_wheel;
};

/// An instant, shown and picked as the wall-clock time of a zone.
class DateTimeRow : public FormRow {
public:
    static constexpr int kMinuteInterval = 5;

    /// What the user may pick.
    struct Range {
        QDateTime minimum;
        QDateTime maximum;
        QTimeZone zone;
    };

    DateTimeRow(const QString &title, const QString &identifier, const Range &range);

    /// The user changed the date.
    Signal<> changed;

    const QDateTime &date() const { return m_date; }
    void setDate(const QDateTime &date);
    /// Sets it on the user's behalf, within the range.
    void pick(const QDateTime &date);

private:
    QDate firstDay() const;
    void readWheels();

    Range m_range;
    QDateTime m_date;
    Wheel *m_day;
    Wheel *m_hour;
    Wheel *m_minute;
};

/// Rows in groups. At most one of them is unfolded at a time.
class Form : public ScrollView {
public:
    Form();

    /// Takes the rows: `FormRow`s, or any control, which is given a row's margins.
    void addSection(const QList<QWidget *> &rows);

private:
    void toggle(FormRow *row);

    QList<FormRow *> m_rows;
};

} // namespace qh
