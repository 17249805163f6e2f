#pragma once

#include "kit/View.h"

#include <QVariantAnimation>

namespace qh {

/// A spinner. It is blank while stopped, and costs nothing while off screen.
class ActivityIndicator : public View {
public:
    static constexpr int kSmall = 22;
    static constexpr int kLarge = 38;

    explicit ActivityIndicator(QWidget *parent = nullptr, int diameter = kSmall);

    bool isAnimating() const { return m_isAnimating; }
    void setAnimating(bool animating);
    void startAnimating() { setAnimating(true); }
    void stopAnimating() { setAnimating(false); }
    void setColor(const QColor &color);
    /// While stopped, shows this much of the ring: how far a pull has come.
    void setProgress(qreal progress);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void draw(QPainter &painter) override;
    void showEvent(QShowEvent *) override { updateSpin(); }
    void hideEvent(QHideEvent *) override { m_spin.stop(); }

private:
    void updateSpin();

    QVariantAnimation m_spin;
    QColor m_color = style::kSecondaryText;
    int m_diameter;
    qreal m_progress = 0;
    bool m_isAnimating = false;
};

} // namespace qh
