#pragma once

#include "kit/Animation.h"
#include "kit/controllers/ViewController.h"

namespace qh {

/// A screen with a menu at its left. While the menu is open, a tap on the screen or Escape closes it.
class DrawerController : public ViewController {
public:
    enum class Style {
        /// The screen slides aside, off the menu.
        Reveal,
        /// The menu slides over the screen.
        Cover,
    };

    explicit DrawerController(Style style = Style::Reveal);

    const ViewControllerPtr &centerController() const { return m_center; }
    /// Null empties the place.
    void setCenterController(const ViewControllerPtr &controller);
    const ViewControllerPtr &leftController() const { return m_left; }
    void setLeftController(const ViewControllerPtr &controller);

    /// How much of the screen stays in sight beside the open menu.
    int leftLedge() const { return m_ledge; }
    /// Animated while the menu is open.
    void setLeftLedge(int ledge, Job completion = {});

    /// True from the start of opening to the start of closing.
    bool isOpen() const { return m_isOpen; }
    /// The completions run also when nothing had to move, as without a left controller.
    void open(bool animated = true, Job completion = {});
    void close(bool animated = true, Job completion = {});
    void toggle(bool animated = true, Job completion = {});

    bool goBack() override;

    Signal<> didOpen;
    Signal<> didClose;

protected:
    QWidget *loadView() override;
    ViewControllers visibleChildren() const override;
    void installChildViews() override;
    void childWasRemoved(ViewController *child) override;
    /// Whether the open menu may close.
    virtual bool shouldClose() { return true; }

private:
    class Stage;

    void setOpen(bool isOpen, bool animated, Job completion);
    void replace(ViewControllerPtr &place, const ViewControllerPtr &controller);

    Style m_style;
    ViewControllerPtr m_center;
    ViewControllerPtr m_left;
    int m_ledge = 56;
    bool m_isOpen = false;
    Stage *m_stage = nullptr;
    Animation m_slide;
    Animation m_ledgeChange;
};

} // namespace qh
