/*
 * Builds the buttons for the event directory, for logging in and for the user, and restyles them
 * when the theme changes. Each factory makes a bare Button, gives it its own title, picture and
 * margins, then hands it to headerButton for the shared font, height, corners and colours.
 * headerButton also sets the object name, which updateThemeColors reads later to tell which icon
 * to draw again. Colours travel as pairs, normal first and highlighted second: fixed greys on a
 * phone, theme or app colours on a tablet.
 */
#include "views/SidebarButtons.h"

#include "foundation/KVQFeatureFlags.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/Setting.h"
#include "model/users/User.h"
#include "platform/Device.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"
#include "theme/images/KVQAvatarImageFactory.h"

namespace qh {
namespace {

constexpr qreal kAvatarSize = 36;
/// Between the edges, the picture and the name.
constexpr int kAvatarGap = 4;
constexpr int kImageGap = 10;
constexpr qreal kTabletHighlightAlpha = 0.4;

// A function and not a constant, because a tablet's colour comes from the theme and must be read
// anew after the theme changes.
QColor textColorNormal() {
    return Device::isTablet() ? themeColor(themeKey::kNavBarText) : QColor(207, 207, 207);
}

QColor textColorHighlighted() {
    return Device::isTablet() ? style::faded(textColorNormal(), kTabletHighlightAlpha) : QColor(103, 103, 103);
}

QColor appContextTextColorNormal() {
    return Device::isTablet() ? AppSetting::appNavigationBarTextColor() : textColorNormal();
}

QColor appContextTextColorHighlighted() {
    return Device::isTablet() ? style::faded(appContextTextColorNormal(), kTabletHighlightAlpha)
                              : textColorHighlighted();
}

// The order matters: setTitleColors and setIcon take the first colour as the normal one and the
// second as the highlighted one.
std::pair<QColor, QColor> titleColors(bool applicationContext) {
    if (applicationContext)
        return {appContextTextColorNormal(), appContextTextColorHighlighted()};
    return {textColorNormal(), textColorHighlighted()};
}

void setTitleColors(Button *button, const std::pair<QColor, QColor> &colors) {
    button->setTitleColor(colors.first);
    button->setTitleColor(colors.second, ControlState::Highlighted);
}

/// What every kind shares, after its own set-up.
Button *headerButton(Button *button, const QString &identifier, bool applicationContext) {
    button->setObjectName(identifier);
    button->setFont(style::font(16));
    button->setFixedHeight(style::kTouchTarget);
    button->setContentAlignment(Qt::AlignLeft);
    button->setCornerRadius(5);
    setTitleColors(button, titleColors(applicationContext));
    if (Device::isTablet()) {
        // A tablet's button gets no background of its own for the highlighted state, so a press
        // shows in the faded title and icon. A phone's block darkens instead.
        button->setBackgroundColor(style::kClear, ControlState::Normal);
    } else {
        button->setBackgroundColor({64, 67, 70}, ControlState::Normal);
        button->setBackgroundColor({47, 48, 49}, ControlState::Highlighted);
    }
    return button;
}

/// An icon before the title: on a tablet drawn in the title's colours.
void setIcon(Button *button, const Image &image, const std::pair<QColor, QColor> &colors) {
    button->setContentsMargins(kImageGap, 0, kImageGap, 0);
    button->setImagePosition(Button::ImagePosition::Leading, kImageGap);
    // A phone shows the picture as it is for both states, so the colours passed in have no effect
    // there.
    if (Device::isPhone()) {
        button->setImage(image);
        return;
    }
    button->setImage(image.tinted(colors.first));
    button->setImage(image.tinted(colors.second), ControlState::Highlighted);
}

// These names are compared in updateThemeColors, so a button whose name differs keeps its old icon
// when the theme changes.
const QString kEventDirectoryIdentifier = u"All Events"_s;
const QString kLogInIdentifier = u"Log In"_s;

// On a tablet this pair equals titleColors(false), so icon and title match. On a phone setIcon
// ignores it.
void setEventDirectoryIcon(Button *button) {
    const QColor text = themeColor(themeKey::kNavBarText);
    setIcon(button, lf_bundleImageNamed(u"sidebar/btn-allevents.png"_s),
            {text, style::faded(text, kTabletHighlightAlpha)});
}

// The flag that picks the icon here also picks the title in logInButton, so the two choices have
// to stay in step.
void setLogInIcon(Button *button, bool applicationContext) {
    setIcon(button,
            lf_bundleImageNamed(KVQFeatureFlags::enableLoginUpdate() ? u"dashboard-view/nav/icon-planner-login.png"_s
                                                                     : u"sidebar/btn-login.png"_s),
            titleColors(applicationContext));
}

} // namespace

Button *SidebarButtons::eventDirectoryButton() {
    auto *button = new Button(QuillhavenStrings::AllEventsButtonTitle());
    setEventDirectoryIcon(button);
    return headerButton(button, kEventDirectoryIdentifier, false);
}

Button *SidebarButtons::logInButton(bool applicationContext) {
    auto *button = new Button;
    button->setTitle(KVQFeatureFlags::enableLoginUpdate() ? QuillhavenStrings::EventPlannerLoginButtonTitle()
                                                          : QuillhavenStrings::LogInButtonTitle());
    setLogInIcon(button, applicationContext);
    return headerButton(button, kLogInIdentifier, applicationContext);
}

Button *SidebarButtons::userButton(const User &user, bool applicationContext) {
    auto *button = new Button;
    // The picture sits closer to the edges than an icon does, 4 against 10, which is why this
    // button sets its own margins and does not go through setIcon.
    button->setContentsMargins(kAvatarGap, 0, kAvatarGap, 0);
    button->setImagePosition(Button::ImagePosition::Leading, kAvatarGap);
    showUser(button, user, kAvatarSize);
    return headerButton(button, u"User"_s, applicationContext);
}

void SidebarButtons::showUser(Button *button, const User &user, qreal avatarSize) {
    const QSizeF size{avatarSize, avatarSize};
    button->setTitle(user.fullName());
    // The default picture goes in first, so a button that showed another user does not keep that
    // face while the new one loads.
    button->setImage(KVQAvatarImageFactory::circularAvatarImageWithImage(lf_defaultAvatarImage(), size));
    // The callback captures the button as a bare pointer and leaves the button's lifetime to
    // guarded, so keep that wrapper.
    KVQAvatarImageFactory::circularAvatarImageWithURL(
        user.avatarUrl(), lf_defaultAvatarImage(), size,
        guarded(button, [button](const Image &avatar) { button->setImage(avatar); }));
}

void SidebarButtons::updateThemeColors(Button *button) {
    // A tablet's icons are drawn in the titles' colours, and follow them.
    if (Device::isTablet() && button->objectName() == kLogInIdentifier)
        setLogInIcon(button, false);
    else if (Device::isTablet() && button->objectName() == kEventDirectoryIdentifier)
        setEventDirectoryIcon(button);
    // This runs for every button, the user's too, whose name matches neither icon. On a phone it
    // sets the same greys again.
    setTitleColors(button, titleColors(false));
}

} // namespace qh
