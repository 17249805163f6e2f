/*
 * Fills the screen with a bundled picture chosen by screen class and, on a tablet, by orientation.
 * The choice is made again at each layout pass, so a turned tablet gets the matching picture.
 */
#include "features/splash/KVQAppSplashController.h"

#include "kit/controls/ImageView.h"
#include "platform/Device.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

QString launchImageName() {
    switch (Device::screenClass()) {
    case ScreenClass::Tablet:
        return Device::isLandscape() ? u"Default-Landscape"_s : u"Default-Portrait"_s;
    case ScreenClass::Phone4Inch:
        return u"Default-568h"_s;
    case ScreenClass::Phone47Inch:
        return u"Default-667h"_s;
    case ScreenClass::Phone55Inch:
        return u"Default-736h"_s;
    // This class has no picture name of its own and falls through to the plain one. Without a
    // default label, compilers can warn when a new screen class is not handled.
    case ScreenClass::Phone35Inch:
        break;
    }
    return u"Default"_s;
}

} // namespace

QWidget *KVQAppSplashController::loadView() {
    m_splashImageView = new ImageView(lf_bundleImageNamed(launchImageName()), ContentMode::AspectFill);
    m_splashImageView->setObjectName(u"Application Splash Screen"_s);
    return m_splashImageView;
}

void KVQAppSplashController::viewDidLayoutSubviews() {
    m_splashImageView->setImage(lf_bundleImageNamed(launchImageName()));
}

} // namespace qh
