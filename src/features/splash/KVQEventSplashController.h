#pragma once

#include "navigation/screens/KVQViewController.h"
#include "navigation/screens/ScreenShots.h"

namespace qh {

class ImageView;

/// The event's own splash picture. It shows while the event opens, and on a tablet stays as the guide's first screen.
class KVQEventSplashController : public KVQViewController, public KVQAcceptsQueryParams, public KVQNavigatorDelegate {
public:
    /// Completes on the main thread, once the picture is at hand.
    void loadSplashAssetsForEvent(Job completion = {});

    bool isRootController() const override { return true; }
    bool hideBackButton() const override { return true; }
    void setQueryParams(const Value::Object &params) override;
    void navigatorDidOpenUrlString(const QString &url) override;

protected:
    QWidget *loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void applyBarColors();

    ImageView *m_splashImageView = nullptr;
    /// The theme's key of the picture shown, which depends on how the device is turned.
    MaybeText m_splashKey;
    MaybeText m_forwardToLaunchItemOid;
    LFScreenShotOptions m_screenShotOptions;
};

} // namespace qh
