/*
 * Slides a menu in and out beside or over a central screen. The stage turns one number, the
 * openness from 0 to 1, into positions for both sides, the scrim and the shield. Opening and
 * closing both end in setOpen(), which flips the state at once and lets an animation drive the
 * openness after it. The controllers' views sit in two host views of the stage, so replacing a
 * controller does not affect the geometry.
 */
#include "kit/containers/DrawerController.h"

#include "kit/Cover.h"
#include "kit/containers/InputShield.h"
#include "kit/containers/Scrim.h"

namespace qh {

/// Places the two sides for any point between closed and open.
class DrawerController::Stage : public View {
public:
    Stage(Style style, int ledge) : View(style::kBackground), m_style(style), m_ledge(ledge) {
        scrim->setAccessibleName(u"Close menu"_s);
        (style == Style::Reveal ? menu : center)->lower();
        menu->hide();
    }

    qreal openness() const { return m_openness; }
    void setOpenness(qreal openness) {
        m_openness = openness;
        layoutSubviews();
    }
    qreal ledge() const { return m_ledge; }
    void setLedge(qreal ledge) {
        m_ledge = ledge;
        layoutSubviews();
    }

    View *const menu = new View(this);
    View *const center = new View(this);
    Scrim *const scrim = new Scrim(this);
    /// Over both while the menu slides, so that a tap meant for what was there lands on nothing that moves in.
    InputShield *const shield = new InputShield(this);

private:
    void layoutSubviews() override {
        const int menuWidth = width() - qRound(m_ledge);
        // At 360 wide with a ledge of 56 the menu is 304 wide, and at half openness the edge is at
        // 152. Reveal then puts the menu at (152 - 304) / 4 = -38 and the screen at 152; Cover
        // puts them at -152 and 0.
        const int edge = qRound(menuWidth * m_openness);
        const bool reveals = m_style == Style::Reveal;
        menu->setGeometry(reveals ? (edge - menuWidth) / 4 : edge - menuWidth, 0, menuWidth, height());
        center->setGeometry(reveals ? edge : 0, 0, width(), height());
        menu->setVisible(m_openness > 0);
        if (m_openness > 0)
            scrim->showOver({edge, 0, width() - edge, height()}, 0.35 * m_openness, Qt::LeftEdge, m_openness);
        else
            scrim->hide();
        // Keeps the shield on top after the scrim has been shown.
        if (shield->isVisible())
            shield->raise();
    }

    Style m_style;
    qreal m_ledge;
    qreal m_openness = 0;
};

DrawerController::DrawerController(Style style) : m_style(style) {}

QWidget *DrawerController::loadView() {
    m_stage = new Stage(m_style, m_ledge);
    m_stage->scrim->tapped.connect(this, [this] { close(); });
    return m_stage;
}

ViewControllers DrawerController::visibleChildren() const {
    ViewControllers children{m_center, m_isOpen ? m_left : nullptr};
    children.removeAll(ViewControllerPtr());
    return children;
}

void DrawerController::setCenterController(const ViewControllerPtr &controller) {
    replace(m_center, controller);
}

void DrawerController::setLeftController(const ViewControllerPtr &controller) {
    // Closes while the old menu is still in place, so its disappearance is carried out before it
    // is removed.
    if (!controller)
        setOpen(false, false, {});
    replace(m_left, controller);
}

void DrawerController::replace(ViewControllerPtr &place, const ViewControllerPtr &controller) {
    if (place == controller)
        return;
    // The place gets its new value before the former controller is removed, so that a
    // childWasRemoved() for the former one no longer matches it.
    if (const ViewControllerPtr former = std::exchange(place, controller))
        former->removeFromParent();
    if (place)
        adoptChild(place);
    installChildViews();
}

void DrawerController::childWasRemoved(ViewController *child) {
    if (child == m_center.get())
        setCenterController(nullptr);
    if (child == m_left.get())
        setLeftController(nullptr);
}

void DrawerController::installChildViews() {
    if (!m_stage)
        return;
    if (m_center)
        embedChild(m_center, m_stage->center);
    if (m_left)
        cover(m_stage->menu, m_left->view());
    if (m_left && m_isOpen)
        revealChild(m_left);
}

void DrawerController::setLeftLedge(int ledge, Job completion) {
    // Loads the view, since the stage is needed below. Finishing an earlier change first lets this
    // one start from where that one was to end.
    view();
    m_ledgeChange.finish();
    m_ledge = ledge;
    const auto step = [this, from = m_stage->ledge(), ledge](qreal progress) {
        m_stage->setLedge(std::lerp(from, ledge, progress));
    };
    m_ledgeChange.start(durationIf(m_isOpen, kFadeDuration), step, std::move(completion));
}

void DrawerController::open(bool animated, Job completion) {
    setOpen(m_left != nullptr, animated, std::move(completion));
}

void DrawerController::close(bool animated, Job completion) {
    // If shouldClose() refuses, this asks for the state the drawer is already in, so nothing moves
    // and the completion still runs. A closed drawer does not ask.
    setOpen(m_isOpen && !shouldClose(), animated, std::move(completion));
}

void DrawerController::toggle(bool animated, Job completion) {
    m_isOpen ? close(animated, std::move(completion)) : open(animated, std::move(completion));
}

void DrawerController::setOpen(bool isOpen, bool animated, Job completion) {
    if (isOpen != m_isOpen)
        m_slide.finish();
    // Tested again and not as an else, because finishing the old slide runs its completion, which
    // may itself have opened or closed the drawer.
    if (isOpen == m_isOpen) {
        if (completion)
            mainQueue().async(std::move(completion));
        return;
    }
    view();
    m_isOpen = isOpen;
    // Held for the length of the slide, so that the controller that began the transition also ends
    // it, even if m_left is replaced meanwhile.
    const ViewControllerPtr menu = m_left;
    const auto step = [this, isOpen](qreal progress) { m_stage->setOpenness(isOpen ? progress : 1 - progress); };
    if (animated && Animation::isEnabled())
        m_stage->shield->cover();
    m_slide.start(durationIf(animated), step, [=, this] {
        // The handlers below may drop the last outside reference to the drawer.
        const ViewControllerPtr self = shared_from_this();
        m_stage->shield->hide();
        menu->endAppearanceTransition();
        (isOpen ? didOpen : didClose).notify();
        if (completion)
            completion();
    });
    // Follows start(), so that if the menu reacts by reversing the drawer, there is a slide for
    // setOpen() to finish.
    menu->beginAppearanceTransition(isOpen && isOnScreen(), animated);
}

bool DrawerController::goBack() {
    // The copy keeps the central controller alive if going back replaces it.
    if (!m_isOpen)
        return m_center && ViewControllerPtr(m_center)->goBack();
    // Counts as handled even if shouldClose() keeps the menu open.
    close();
    return true;
}

} // namespace qh
