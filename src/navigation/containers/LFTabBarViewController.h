#pragma once

#include "kit/containers/TabBarController.h"
#include "navigation/screens/ScreenProtocols.h"

namespace qh {

/// The base of the app's tab screens, with the flat grey tab bar. Overrides of `viewDidLoad` call this class's.
class LFTabBarViewController : public TabBarController, public KVQViewControllerProtocol {
protected:
    void viewDidLoad() override { themeTabBar(); }
    void themeTabBar();

    virtual QColor tabBarBackgroundColor() const;
    virtual QColor tabBarTextTintColor() const;
    virtual QColor tabBarSelectedTextTintColor() const;
};

} // namespace qh
