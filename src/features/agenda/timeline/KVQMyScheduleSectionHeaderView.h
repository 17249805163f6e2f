#pragma once

#include "kit/View.h"

#include <QPointer>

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

} // namespace qh
