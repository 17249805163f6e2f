#include "features/splash/KVQEventSplashController.h"
#include "kit/controls/ImageView.h"
#include "support/kit/ScreenTest.h"

namespace qh {
namespace {

class EventSplash : public test::ScreenTest {};

// Whoever asked for the picture puts the screen in place first; the picture comes into the screen after that.
TEST_F(EventSplash, IsPutInPlaceBeforeItTakesItsPicture) {
    const auto splash = std::make_shared<KVQEventSplashController>();
    bool wasShown = false;
    bool hadPicture = true;
    splash->loadSplashAssetsForEvent([&] {
        show(splash);
        const auto *picture = find<ImageView>("Event Splash Screen");
        wasShown = picture;
        hadPicture = picture && picture->image();
    });
    settle();
    EXPECT_TRUE(wasShown);
    EXPECT_FALSE(hadPicture) << "when the screen was put in place";
    const auto *picture = find<ImageView>("Event Splash Screen");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->image());
}

} // namespace
} // namespace qh
