#pragma once

#include "kit/Animation.h"
#include "kit/Style.h"
#include "platform/Signal.h"

#include <QAbstractButton>

namespace qh {

/// On or off.
class Switch : public QAbstractButton {
public:
    /// It has no text of its own, so it needs a name for those who cannot see what stands beside it.
    explicit Switch(const QString &accessibleName, bool isOn = false, QWidget *parent = nullptr);

    /// The user flipped it; setOn() does not count.
    Signal<bool> changed;

    bool isOn() const { return isChecked(); }
    void setOn(bool on, bool animated = false);
    void setOnColor(const QColor &color);

    QSize sizeHint() const override { return {50, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_onColor = style::kPositive;
    qreal m_position = 0;
    Animation m_slide;
};

} // namespace qh
