/*
 * Builds a dark panel with a header for one account button and, below it, title rows on a
 * background image. The layout is made once in viewDidLoad(); afterwards only the header changes,
 * when resetUserButton() empties and refills it at each user update. Phone and tablet differ in
 * the header's height and colour and in where the button is pinned.
 */
#include "features/directory/KVQMyAccountController.h"

#include "events/directory/KVQMyAccountModel.h"
#include "kit/Layout.h"
#include "kit/containers/Bars.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "kit/overlays/ActionSheet.h"
#include "model/event/Setting.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAccountButtonResponder.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/images/Images.h"
#include "views/KVQDrawerCell.h"
#include "views/SidebarButtons.h"

namespace qh {
namespace {

constexpr QColor kPanelColor{33, 35, 40};
constexpr int kPhoneHeaderHeight = 60;
/// Where the list starts, below the header: on a tablet a little below the bar's foot.
constexpr int kListTop = 60;
/// On a phone the header leaves this much of the panel's width free at its right, beside the screen's ledge.
constexpr int kPhoneHeaderInset = 40;
// On a phone the button's right margin adds the inset to this: 40 + 8 = 48.
constexpr int kButtonMargin = 8;

// Without an arrow the cell's own title label is used. With one, a separate label borrows that
// label's font, so both kinds of row look alike.
QWidget *allEventsRow(const QString &title) {
    auto *cell = new KVQDrawerCell;
    cell->setObjectName(u"all_events"_s);
    onTap(cell, [] { KVQNavigator::sharedInstance().toggleLeftController(); });
    if (!KVQMyAccountModel::rowsShowArrow()) {
        cell->setTitle(title);
        return cell;
    }
    // The arrow follows the text, 8 points after its end.
    auto *label = new Label(title, cell->titleLabel()->font(), Qt::white);
    auto *arrow = new ImageView(lf_bundleImageNamed(u"dashboard-view/nav/icon-arrow.png"_s));
    arrow->setTintColor(Qt::white);
    // Pinned to the left only, so the arrow stays beside the text instead of moving to the cell's
    // far edge.
    pin(cell, row({label, space(8), centered(arrow)}).toWidget(), Qt::AlignLeft | Qt::AlignVCenter,
        {style::kMargin, 0, 0, 0});
    return cell;
}

} // namespace

void KVQMyAccountController::logMetricPageView() {
    const QString page = u"account_menu"_s;
    KVQMetricsManager::sharedInstance().pageView(page, {{"title", page}}, u"app_page_viewed"_s);
}

void KVQMyAccountController::viewDidLoad() {
    setBackgroundColor(kPanelColor);
    m_headerView = new View(Device::isTablet() ? AppSetting::appNavigationBarColor() : style::kClear);
    const int headerHeight = Device::isTablet() ? NavigationBar::kHeight : kPhoneHeaderHeight;
    m_headerView->setFixedHeight(headerHeight);
    // The list has a background of its own, over the panel's.
    auto *list =
        new ImageView(lf_bundleImageNamed(u"dashboard-view/background/bkg-drawer.png"_s), ContentMode::ScaleToFill);
    list->setObjectName(u"my_account_table_view"_s);
    const Stack rows = column();
    for (const QString &title : KVQMyAccountModel::rowTitles())
        rows.add(allEventsRow(title));
    // Takes up the spare height, which keeps the rows together at the top.
    rows.add(stretch());
    rows.into(list);
    // The gap makes up the difference to kListTop. On a phone it is 60 - 60 = 0; on a tablet it is
    // whatever the bar's height leaves of 60, so a header must not be taller than that.
    column({m_headerView, space(kListTop - headerHeight), grow(list)}).into(view());

    // Needs m_headerView, so it follows the layout. The first button is set directly, as the
    // notification comes only with a later change.
    resetUserButton();
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this,
                            [this](const Notice &) { resetUserButton(); });
}

// The panel has a header of its own, which takes the place of the navigation bar.
void KVQMyAccountController::viewWillAppear(bool) {
    if (NavigationController *stack = navigationController())
        stack->setNavigationBarHidden(true);
}

void KVQMyAccountController::resetUserButton() {
    // Only direct children are listed, because each deletes its own children. A recursive list
    // would also hold widgets already gone with their parent and delete them twice.
    qDeleteAll(m_headerView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    const UserPtr user = User::applicationUser();
    Button *button =
        user->isAuthenticated() ? SidebarButtons::userButton(*user, true) : SidebarButtons::logInButton(true);
    // The signed-in button hands itself to the action sheet as the anchor; the other one starts
    // the log-in. The new button is connected each time because the old connection went with the
    // old button.
    if (user->isAuthenticated())
        button->tapped.connect(this, [button] { KVQAccountButtonResponder::optionsActionSheet()->showFrom(button); });
    else
        button->tapped.connect(this, KVQUserHttpClient::authenticateToLanternField);
    // Below the header's top on a phone, on its bottom on a tablet.
    if (Device::isTablet())
        pin(m_headerView, button, Qt::AlignBottom, {kButtonMargin, 0, kButtonMargin, 0});
    else
        pin(m_headerView, button, Qt::AlignTop, {kButtonMargin, kButtonMargin, kPhoneHeaderInset + kButtonMargin, 0});
}

} // namespace qh
