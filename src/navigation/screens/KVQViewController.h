#pragma once

#include "kit/controllers/ViewController.h"
#include "navigation/screens/ScreenProtocols.h"

namespace qh {

/// The base of the app's screens. It keeps the navigation bar in the theme's colours, and sees to a way back.
/// Overrides of `viewWillAppear` and `viewWillDisappear` call this class's first.
class KVQViewController : public ViewController, public KVQViewControllerProtocol {
public:
    KVQViewController();

    /// What its own back button does.
    virtual void popViewController();
    /// Whether the bar's hairline comes back when the screen goes; by default it does.
    void setShouldResetNavBarShadow(bool shouldReset) { m_shouldResetNavBarShadow = shouldReset; }

protected:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void themeNavigationBar();
    BarButtonItemPtr makeLeftItem();

    bool m_shouldResetNavBarShadow = true;
};

} // namespace qh
