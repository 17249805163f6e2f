/*
 * Sets a button that leaves the event beside one for the user's account. The account button is
 * replaced, not updated, whenever the user-updated notification arrives, so a pointer taken from
 * accountButton() holds only until the next one. Each replacement is coloured by applyTheme and
 * placed by the layout pass it asks for.
 */
#include "features/side_menu/guide_panel/KVQReturnToDirectoryView.h"

#include "events/launch/EventShell.h"
#include "kit/containers/Bars.h"
#include "model/users/User.h"
#include "platform/Device.h"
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
/// Kept clear at the right of a phone's bar.
constexpr int kPhoneSideMargin = 40;

} // namespace

KVQReturnToDirectoryView::KVQReturnToDirectoryView() : m_eventDirectoryButton(SidebarButtons::eventDirectoryButton()) {
    setObjectName(u"event_extras_return_to_event"_s);
    setFixedHeight(NavigationBar::kHeight);
    m_eventDirectoryButton->setParent(this);
    // The directory opens from closeEvent's callback. That callback captures nothing, so it does
    // not need this bar to be alive by then.
    m_eventDirectoryButton->tapped.connect(
        this, [] { port<EventShell>().closeEvent([] { port<EventShell>().launchEventDirectory(); }); });

    // applyTheme hands both buttons on, and m_accountButton is null until this has run, so it
    // comes before the theme is followed.
    resetUserButton();
    followTheme(this, [this] { applyTheme(); });
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this,
                            [this](const Notice &) { resetUserButton(); });
}

void KVQReturnToDirectoryView::resetUserButton() {
    // deleteLater frees the old button only once control is back in the event loop, so a tap
    // handler of its own that is still running stays valid. Hiding it keeps it from showing beside
    // its successor until then.
    if (m_accountButton) {
        m_accountButton->hide();
        m_accountButton->deleteLater();
    }
    if (const UserPtr user = User::eventUser(); user && user->isAuthenticated()) {
        m_accountButton = SidebarButtons::userButton(*user);
        m_accountButton->tapped.connect(this, [this] { didTogglePopover.notify(); });
    } else {
        m_accountButton = SidebarButtons::logInButton();
        m_accountButton->tapped.connect(this, KVQUserHttpClient::authenticateToLanternField);
    }
    m_accountButton->setParent(this);
    // Qt keeps a child hidden when it is added to a parent already on screen, as on a reset after
    // the user changes.
    m_accountButton->show();
    applyTheme();
    setNeedsLayout();
}

void KVQReturnToDirectoryView::applyTheme() {
    setBackgroundColor(themeColor(themeKey::kNavBarBackground));
    for (Button *button : {m_eventDirectoryButton, m_accountButton})
        SidebarButtons::updateThemeColors(button);
}

void KVQReturnToDirectoryView::draw(QPainter &painter) {
    if (Device::isPhone())
        lf_bundleImageNamed(u"background/bkg-drawer.png"_s).paint(painter, rect());
}

// Two buttons of one width: on a tablet they stand on the bar's foot, on a phone in its middle.
void KVQReturnToDirectoryView::layoutSubviews() {
    const int margin = Device::isTablet() ? 0 : kPhoneSideMargin;
    // The three gaps are left, middle and right. At 320 points a tablet gives (320 - 24) / 2 = 148
    // each, at 8 and 164; a phone gives (320 - 40 - 24) / 2 = 128, at 8 and 144. An odd point left
    // over widens the middle gap.
    const int width = (this->width() - margin - 3 * kGap) / 2;
    const int top = Device::isTablet() ? height() - style::kTouchTarget : (height() - style::kTouchTarget) / 2;
    m_eventDirectoryButton->setGeometry(kGap, top, width, style::kTouchTarget);
    m_accountButton->setGeometry(this->width() - margin - kGap - width, top, width, style::kTouchTarget);
}

} // namespace qh
