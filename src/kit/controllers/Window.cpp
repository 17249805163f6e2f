/*
 * Hosts a root controller's view and turns key presses and size changes into going back and
 * notices of rotation. The latest window made registers itself in a file-wide pointer, which
 * current() reads. Swapping roots ends the former one's presentation before the new view goes in.
 * Requests to go back try the topmost overlay first, then the root.
 */
#include "kit/controllers/Window.h"

#include "kit/Cover.h"
#include "kit/controllers/Presentation.h"
#include "platform/Device.h"

#include <QKeyEvent>

namespace qh {
namespace {

Window *currentWindow = nullptr;

bool isSideways(const QSize &size) {
    return size.width() > size.height();
}

} // namespace

Window::Window() {
    currentWindow = this;
    setFont(style::font());
    setFocusPolicy(Qt::ClickFocus);
    setFocus(); // Otherwise the first text field would take the focus by itself.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, style::kBackground);
    setPalette(colors);
    setMinimumSize(320, 320);
    fitToDevice();
}

Window::~Window() {
    // A newer window may have taken over the pointer, and its registration must survive this one's
    // end.
    if (currentWindow == this)
        currentWindow = nullptr;
    if (m_root && m_root->m_presentation)
        m_root->m_presentation->tearDown();
    if (m_root)
        m_root->detachView();
}

Window *Window::current() {
    return currentWindow;
}

void Window::setRootViewController(ViewControllerPtr controller) {
    if (controller == m_root)
        return;
    // m_root already holds the new controller while the former one is taken down, so code called
    // from there sees the new root.
    if (const ViewControllerPtr former = std::exchange(m_root, controller)) {
        if (former->m_presentation)
            former->m_presentation->tearDown();
        // It may have become a child of the new root.
        if (!former->parentController()) {
            former->beginAppearanceTransition(false, false);
            former->endAppearanceTransitionLater();
            former->detachView();
        }
    }
    if (!controller)
        return;
    controller->removeFromParent();
    cover(this, controller->view());
    // Child widgets already in the window stay above the new view.
    controller->view()->lower();
    controller->beginAppearanceTransition(true, false);
    controller->endAppearanceTransitionLater();
}

ViewControllerPtr Window::topmostViewController() const {
    ViewControllerPtr controller = m_root;
    while (controller && controller->presentedController())
        controller = controller->presentedController();
    return controller;
}

bool Window::goBack() {
    if (Overlay *overlay = Overlay::topmost()) {
        overlay->escaped.notify();
        return true;
    }
    // The call goes through a copy of the pointer, as going back may replace m_root meanwhile.
    return m_root && ViewControllerPtr(m_root)->goBack();
}

void Window::fitToDevice() {
    resize(Device::screenSize());
}

void Window::keyPressEvent(QKeyEvent *event) {
    const bool isBack = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back;
    // Holding the key down goes back only once.
    event->setAccepted(isBack && !event->isAutoRepeat() && goBack());
}

void Window::resizeEvent(QResizeEvent *event) {
    // The first resize has no valid old size and is no rotation. A square counts as upright, so
    // 400 by 400 to 400 by 600 notifies nobody.
    if (event->oldSize().isValid() && isSideways(event->oldSize()) != isSideways(event->size())) {
        if (Device::isTablet())
            Device::setOrientation(isSideways(event->size()) ? Orientation::Landscape : Orientation::Portrait);
        rotated.notify();
    }
}

} // namespace qh
