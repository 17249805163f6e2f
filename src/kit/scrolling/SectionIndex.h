#pragma once

#include "kit/View.h"
#include "platform/Signal.h"

namespace qh {

/// The letters down a table's edge, which jump to a section when tapped or dragged over. Hidden while it has none.
class SectionIndex : public View {
public:
    static constexpr int kWidth = 24;
    /// What a row keeps free at its right edge, since the letters lie over the rows.
    static constexpr int kRowClearance = kWidth + 8;

    explicit SectionIndex(QWidget *parent);

    Signal<QString, int> chosen;

    void setTitles(const QStringList &titles);
    void setColor(const QColor &color);
    /// The background while the letters are not touched, and while they are.
    void setBackgroundColors(const QColor &resting, const QColor &tracking);
    /// Chooses a title as it was typed. False when there is none such.
    bool choose(const QString &title);
    /// Where a title lies, in the index's own coordinates: a touch there chooses it. Empty for one it does not have.
    QRectF rectForTitle(const QString &title) const;

private:
    void draw(QPainter &painter) override;
    qreal pitch() const;
    qreal firstTop() const;
    QRectF slot(int index) const;

    QStringList m_titles;
    QColor m_color = style::kTint;
    QColor m_restingBackground = style::kClear;
    QColor m_trackingBackground = style::kClear;
};

} // namespace qh
