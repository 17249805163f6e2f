#pragma once

#include <QWidget>

namespace qh {

/// Lies over a container while its screens slide, and takes the taps, presses and scrolls that would otherwise land
/// on a screen in motion, or on whatever happens to pass beneath the pointer.
class InputShield : public QWidget {
public:
    explicit InputShield(QWidget *parent);

    /// Over the whole parent, above its other children.
    void cover();

protected:
    bool event(QEvent *event) override;
};

} // namespace qh
