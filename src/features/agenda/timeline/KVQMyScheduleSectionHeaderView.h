#pragma once

#include "foundation/dates/GregorianCalendar.h"
#include "kit/View.h"
#include "kit/controls/ImageView.h"

#include <QPointer>

#include <memory>

class QTimer;

namespace qh {

class KVQHorizontalSeparator;
class Label;
struct Notice;

/// Heads an hour of the day timeline: the hour at the left, and a thin line across the rest.
class KVQMyScheduleSectionHeaderView : public View {
public:
    /// As wide as given and one high; the timeline gives it the height of its headers.
    KVQMyScheduleSectionHeaderView(int width, const QString &hourLabelText);

    Label *hourLabel() const { return m_hourLabel; }
    KVQHorizontalSeparator *separator() const { return m_separator; }

    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    void themeColorsChanged(const Notice &notice);

    QPointer<Label> m_hourLabel;
    QPointer<KVQHorizontalSeparator> m_separator;
};

/// A clear section of the timeline that may hold a caret for the time, and the timer that moves it.
class KVQMyScheduleSectionView : public View {
public:
    explicit KVQMyScheduleSectionView(QWidget *parent = nullptr);
    ~KVQMyScheduleSectionView() override;

    QTimer *caretUpdateTimer() const { return m_caretUpdateTimer.get(); }
    void setCaretUpdateTimer(std::unique_ptr<QTimer> timer);
    ImageView *timeCaret() const { return m_timeCaret; }
    /// The caret becomes a child of the section.
    void setTimeCaret(ImageView *caret);
    const GregorianCalendar &calendar() const { return m_calendar; }

    /// Takes the caret away and stops its timer.
    void prepareForReuse();

private:
    std::unique_ptr<QTimer> m_caretUpdateTimer;
    QPointer<ImageView> m_timeCaret;
    const GregorianCalendar m_calendar;
};

} // namespace qh
