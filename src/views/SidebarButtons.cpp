#include "views/SidebarButtons.h"

#include "foundation/KVQFeatureFlags.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/Setting.h"
#include "model/users/User.h"
#include "platform/Device.h"
#include "theme/images/Images.h"
#include "theme/images/KVQAvatarImageFactory.h"

namespace qh {
namespace {

constexpr QSizeF kAvatarSize{32, 32};

Button *headerButton(const QString &identifier) {
    auto *button = new Button;
    button->setObjectName(identifier);
    button->setFont(style::font(16));
    button->setFixedHeight(style::kTouchTarget);
    button->setContentsMargins(10, 0, 10, 0);
    button->setContentAlignment(Qt::AlignLeft);
    button->setImagePosition(Button::ImagePosition::Leading, 10);
    button->setCornerRadius(5);
    if (Device::isTablet()) {
        button->setTitleColor(AppSetting::appNavigationBarTextColor());
    } else {
        button->setTitleColor({207, 207, 207});
        button->setBackgroundColor({64, 67, 70});
        button->setBackgroundColor({47, 48, 49}, ControlState::Highlighted);
    }
    return button;
}

} // namespace

Button *SidebarButtons::logInButton() {
    Button *button = headerButton(u"Log In"_s);
    if (KVQFeatureFlags::enableLoginUpdate()) {
        button->setTitle(QuillhavenStrings::EventPlannerLoginButtonTitle());
        button->setImage(lf_bundleImageNamed(u"dashboard-view/nav/icon-planner-login.png"_s));
    } else {
        button->setTitle(QuillhavenStrings::LogInButtonTitle());
        button->setImage(lf_bundleImageNamed(u"sidebar/btn-login.png"_s));
    }
    return button;
}

Button *SidebarButtons::userButton(const User &user) {
    Button *button = headerButton(u"User"_s);
    showUser(button, user);
    return button;
}

void SidebarButtons::showUser(Button *button, const User &user) {
    button->setTitle(user.fullName());
    button->setImage(KVQAvatarImageFactory::circularAvatarImageWithImage(lf_defaultAvatarImage(), kAvatarSize));
    KVQAvatarImageFactory::circularAvatarImageWithURL(
        user.avatarUrl(), lf_defaultAvatarImage(), kAvatarSize,
        guarded(button, [button](const Image &avatar) { button->setImage(avatar); }));
}

} // namespace qh
