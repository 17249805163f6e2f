#pragma once

#include "kit/controllers/ViewController.h"

namespace qh {

/// The app's window, as large as the device's screen. Escape goes back.
class Window : public QWidget {
public:
    Window();
    ~Window() override;

    /// The latest window made, where alerts are shown; null when there is none.
    static Window *current();

    const ViewControllerPtr &rootViewController() const { return m_root; }
    /// Replaces the root at once. What the former root presented goes with it; alerts stay.
    void setRootViewController(ViewControllerPtr controller);
    /// The last of the chain of presented controllers, or the root.
    ViewControllerPtr topmostViewController() const;

    /// Asks the topmost overlay, or else the root, to go back. Answers whether anything did.
    bool goBack();
    /// Takes the size of the device's screen again, after the profile changed.
    void fitToDevice();

    /// The window changed between upright and sideways.
    Signal<> rotated;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ViewControllerPtr m_root;
};

} // namespace qh
