#pragma once

#include "kit/Animation.h"
#include "kit/View.h"

namespace qh {

/// A thin bar that fills from the left. Its track is the view's background.
class ProgressBar : public View {
public:
    explicit ProgressBar(QWidget *parent = nullptr);

    /// From 0 to 1.
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress, bool animated = false);
    void setColor(const QColor &color);

    QSize sizeHint() const override { return {120, 4}; }

protected:
    void draw(QPainter &painter) override;

private:
    QColor m_color = style::kTint;
    qreal m_progress = 0;
    qreal m_shownProgress = 0;
    Animation m_growth;
};

} // namespace qh
