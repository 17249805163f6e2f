#include "features/side_menu/guide_panel/KVQReturnToDirectoryView.h"

#include "events/launch/EventShell.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/containers/Bars.h"
#include "model/users/User.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"
#include "views/SidebarButtons.h"

namespace qh {
namespace {

constexpr int kGap = 8;

} // namespace

KVQReturnToDirectoryView::KVQReturnToDirectoryView()
    : m_eventDirectoryButton(new Button(QuillhavenStrings::AllEventsButtonTitle(), this)) {
    setObjectName(u"event_extras_return_to_event"_s);
    setFixedHeight(NavigationBar::kHeight);
    m_eventDirectoryButton->setImage(lf_bundleImageNamed(u"sidebar/btn-allevents.png"_s));
    m_eventDirectoryButton->tapped.connect(
        this, [] { port<EventShell>().closeEvent([] { port<EventShell>().launchEventDirectory(); }); });

    resetUserButton();
    followTheme(this, [this] { applyTheme(); });
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this,
                            [this](const Notice &) { resetUserButton(); });
}

void KVQReturnToDirectoryView::resetUserButton() {
    if (m_accountButton) {
        m_accountButton->hide();
        m_accountButton->deleteLater();
    }
    if (const UserPtr user = User::eventUser(); user && user->isAuthenticated()) {
        m_accountButton = SidebarButtons::userButton(*user);
        m_accountButton->tapped.connect(this, [this] { didTogglePopover.notify(); });
    } else {
        m_accountButton = SidebarButtons::logInButton();
        m_accountButton->setTitle(QuillhavenStrings::LogInButtonTitle()); // The planner's title has no room here.
        m_accountButton->tapped.connect(this, KVQUserHttpClient::authenticateToLanternField);
    }
    m_accountButton->setParent(this);
    m_accountButton->show();
    applyTheme();
    setNeedsLayout();
}

void KVQReturnToDirectoryView::applyTheme() {
    setBackgroundColor(themeColor(themeKey::kNavBarBackground));
    for (Button *button : {m_eventDirectoryButton, m_accountButton}) {
        button->setFont(style::mediumFont(14));
        button->setTitleColor(themeColor(themeKey::kNavBarText));
    }
}

void KVQReturnToDirectoryView::layoutSubviews() {
    const QRect frame(kGap, (height() - style::kTouchTarget) / 2, (width() - 3 * kGap) / 2, style::kTouchTarget);
    m_eventDirectoryButton->setGeometry(frame);
    m_accountButton->setGeometry(frame.translated(frame.width() + kGap, 0));
}

} // namespace qh
