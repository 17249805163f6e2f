/*
 * Runs the side menu: a bar with the user and a gear, the table of rows, and on a tablet a feed
 * strip and a banner. The rows come from the table definition, whose signals reload the table or
 * fold a section; a tap on a row is checked for access and then run as an intent. On a phone the
 * menu also lays a blurred copy of the neighbouring screen under itself while it is shown.
 * viewDidLoad makes the views first, since the layout, theme and user updates need them.
 */
#include "features/side_menu/KVQSidebarViewController.h"

#include "events/launch/EventShell.h"
#include "features/home/access/KVQLaunchItemAccessPolicy.h"
#include "features/home/quick_feed/KVQQuickTessel.h"
#include "features/side_menu/SidebarViews.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/Url.h"
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/containers/Bars.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "kit/overlays/ActionSheet.h"
#include "lists/table_list/KVQGradientView.h"
#include "model/event/GameActions.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/containers/KVQSlidingViewController.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/Stylesheet.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"
#include "views/KVQBannerView.h"
#include "views/KVQBlurView.h"
#include "views/SidebarButtons.h"

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

const QString kOpenedMetric = u"event_extras_opened"_s;
/// How long the gear must be held for the diagnostic tools.
constexpr Seconds kDiagnosticPress = 5s;
/// How close to the window's edge a drag must start to move the menu.
constexpr int kEdgeWidth = 24;
constexpr qreal kUserAvatarSize = 32;
constexpr int kGradientHeight = 40;
constexpr int kMenuLedge = 16;
constexpr Seconds kBlurFade = 0.2s;
constexpr int kUserAvatarGap = 5;
/// The user's name leaves at least this much of the top bar free.
constexpr int kUserButtonClearance = 80;

/// The table takes no taps until the row's screen has opened, so a second tap opens nothing more.
void open(const KVQSidebarTableRow &row, TableView *table) {
    LFURLIntent intent = row.intent;
    if (Device::isPhone())
        intent.appendRoot();
    // Remembers whether the table took taps, so that the callback puts back the state found here
    // and not simply an open one.
    const bool tookTaps = !table->testAttribute(Qt::WA_TransparentForMouseEvents);
    table->setAttribute(Qt::WA_TransparentForMouseEvents);
    intent.runActionWithPresenter(
        LFSidebarIntentPresenter(),
        [title = row.la.localizedString, table = QPointer<TableView>(table), tookTaps](bool opened) {
            // The table may be gone by the time the callback runs; the QPointer is null then.
            if (table)
                table->setAttribute(Qt::WA_TransparentForMouseEvents, !tookTaps);
            if (opened)
                KVQMetricsManager::sharedInstance().logMetric(u"event_item_selected"_s,
                                                              {{"title", lf_coalesceString(title)}});
        });

    const auto fallback = Url::fromString(intent.fallbackUrl);
    // This is logged without waiting for the callback, so it counts attempts too. An app URL comes
    // first; without one, only a fallback that is a web URL is logged.
    if (lf_hasText(intent.appUrl) || (fallback && fallback->lf_isWebUrl())) {
        KVQMetricsManager::sharedInstance().logMetricForExternalUrl(
            lf_hasText(intent.appUrl) ? intent.appUrl : intent.fallbackUrl, MetricContext::EventGuide);
    }
}

void handleLogoutRequest() {
    const AlertPtr alert = lf_alertWithTitle({}, Strings::SidebarAreYouSureYouWantToLogOut());
    alert->addCancelButton(Strings::CancelButtonTitle());
    // The user is taken when the question is asked, so OK logs out that one even if the current
    // user changes meanwhile. The menu offers this only to an authenticated user.
    alert->addButton(Strings::OKButtonTitle(), [user = User::currentUser()] { user->logout(); });
    lf_enqueue(alert);
}

void backToAllEvents() {
    port<EventShell>().closeEvent([] { port<EventShell>().launchEventDirectory(); });
}

void triggerEventGuideViewAction() {
    port<GameActions>().actionOccured(GameTrigger::ViewEventGuide, Event::selectedEvent());
}

QWidget *brandingView() {
    auto *label = new Label(u"Powered by LanternField"_s, style::font(12));
    label->setObjectName(u"sidebar_branding_view"_s);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(32);
    // On the bar's colour, in white or dark grey, whichever stands out.
    followTheme(label, [label] {
        const QColor bar = sidebarNavigationBarColor();
        label->setBackgroundColor(bar);
        label->setTextColor(isDarkColor(bar) ? QColor(Qt::white) : lf_darkGrayColor());
    });
    return label;
}

/// Behind the menu: the event's background, a little see-through.
QColor sidebarBackgroundColor() {
    QColor color = themeColor(themeKey::kEventBackgroundColor, Qt::white);
    // The factor works on the alpha the theme gives: an opaque colour ends at 0.8, one at 0.5 ends
    // at 0.4.
    color.setAlphaF(color.alphaF() * 0.8);
    return color;
}

} // namespace

KVQSidebarViewController::KVQSidebarViewController(Event::Ptr event) : m_event(std::move(event)) {
    // The event is used without a check from here on, and the assertion speaks up only in builds
    // that keep assertions, so callers must pass one.
    Q_ASSERT(m_event);
}

void KVQSidebarViewController::logMetricPageView() {
    KVQMetricsManager::sharedInstance().pageView(u"event_extras"_s, {}, kOpenedMetric);
}

void KVQSidebarViewController::viewDidLoad() {
    m_tableView = new TableView;
    m_tableView->setObjectName(u"sidebar_table_view"_s);
    m_tableView->setBackgroundColor(style::kClear);
    m_tableView->setSeparatorColor(style::kClear);
    m_tableView->setRowHeight(KVQSidebarCell::kHeight);
    if (Device::isTablet())
        m_tableView->setTableHeaderView(makeQuickFeed());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableDefinition.changed.connect(this, [this] { m_tableView->reloadData(); });
    m_tableDefinition.collapsedChanged.connect(this, [this](int section) { didToggleSection(section); });
    if (Device::isTablet()) {
        m_bannerView = new KVQSidebarBannerContainerView;
        m_bannerView->setObjectName(u"sidebar_banner_view"_s);
        m_bannerView->setActive(true);
    }
    // makeTopBar has to run before updateTopBar and updateThemes, which use the bar and buttons it
    // makes. The branding is null for an event without lfBranding, and the banner is made only on
    // a tablet.
    column(
        {makeTopBar(), grow(m_tableView), m_event->lfBranding.value_or(false) ? brandingView() : nullptr, m_bannerView})
        .into(view());
    // The rows fade out under it, at the table's foot.
    m_gradientView = new KVQGradientView(view());
    m_gradientView->setObjectName(u"sidebar_gradient_view"_s);
    m_gradientView->setDirection(KVQGradientView::Direction::Up);
    // The fade lies over the last rows, so taps have to pass through it. The inset below lets the
    // last row scroll up clear of its 40.
    m_gradientView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tableView->setContentInset({0, 0, 0, kGradientHeight});

    updateTopBar();
    followTheme(this, [this] { updateThemes(); });
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this, [this](const Notice &) {
        updateTopBar();
        triggerEventGuideViewAction();
    });
    // Its container knows it only after the view has loaded.
    mainQueue().async(this, [this] { addEdgeGesture(); });
}

void KVQSidebarViewController::viewDidLayoutSubviews() {
    // A bar of 300 leaves the name up to 220, and a bar narrower than 80 gives 0 rather than a
    // negative width.
    m_userButton->setMaximumWidth(std::max(0, m_topBar->width() - kUserButtonClearance));
    const QRect table = m_tableView->geometry();
    // QRect's bottom() is the last line of pixels inside, hence the + 1. A table from 44 with a
    // height of 400 has its bottom() at 443, so the fade starts at 404 and ends with the table.
    m_gradientView->setGeometry(table.left(), table.bottom() + 1 - kGradientHeight, table.width(), kGradientHeight);
    m_gradientView->raise();
}

void KVQSidebarViewController::viewWillAppear(bool) {
    if (NavigationController *stack = navigationController())
        stack->setNavigationBarHidden(true);
    if (auto *container = Device::isPhone() ? ancestor<KVQSlidingViewController>() : nullptr) {
        // The menu takes all but a strip of the screen.
        if (container->leftLedge() != kMenuLedge)
            container->setLeftLedge(kMenuLedge);
        showBlur(*container);
    }
    // The definition starts without rows, so this fills it the first time and brings it up to date
    // each time the menu comes back.
    m_tableDefinition.reload();
    m_tableView->scrollToTop();
    if (Device::isPhone())
        KVQMetricsManager::sharedInstance().logMetric(kOpenedMetric);
}

void KVQSidebarViewController::viewWillDisappear(bool) {
    hideBlur();
}

void KVQSidebarViewController::showBlur(KVQSlidingViewController &container) {
    QWidget *stage = container.view();
    const ViewControllerPtr &screen = container.centerController();
    if (m_blurView || !screen || !screen->isViewLoaded())
        return;
    // What holds the menu in the container, and slides with it.
    QWidget *menu = view();
    // Climbs from the menu's view to the ancestor that is a direct child of the stage. stackUnder
    // below works only between siblings, so a menu that is not inside the stage gets no blur.
    while (menu->parentWidget() && menu->parentWidget() != stage)
        menu = menu->parentWidget();
    if (menu->parentWidget() != stage)
        return;
    // The screen beside the menu, blurred as it is now, just below the menu, where the screen stands: it stays as the
    // menu slides over it.
    auto *blur = new KVQBlurView(screen->view());
    blur->setObjectName(u"sidebar_blur_view"_s);
    blur->setParent(stage);
    blur->move(screen->view()->mapTo(stage, QPoint()));
    blur->stackUnder(menu);
    // Made fully transparent before it is shown, so that it does not flash up ahead of the fade.
    setAlpha(blur, 0);
    blur->show();
    m_blurView = blur;
    animate(blur, kBlurFade, [blur](qreal progress) { setAlpha(blur, progress); });
}

void KVQSidebarViewController::hideBlur() {
    // The member is cleared before the fade begins. A second call then finds nothing to hide, and
    // showBlur can put up a new blur while the old one is still fading; the old one is deleted
    // when its fade ends.
    QWidget *blur = std::exchange(m_blurView, nullptr);
    if (!blur)
        return;
    animate(
        blur, kBlurFade, [blur](qreal progress) { setAlpha(blur, 1 - progress); }, [blur] { blur->deleteLater(); });
}

void KVQSidebarViewController::viewDidAppear(bool) {
    m_tableView->flashScrollIndicator();
    triggerEventGuideViewAction();
}

Cell *KVQSidebarViewController::cellForRow(TableView &table, IndexPath indexPath) {
    auto *cell = table.dequeue<KVQSidebarCell>();
    cell->showRow(m_tableDefinition.sections()[indexPath.section].rowItems[indexPath.row]);
    return cell;
}

QWidget *KVQSidebarViewController::viewForHeader(TableView &, int section) {
    const KVQSidebarTableSection &content = m_tableDefinition.sections()[section];
    if (!content.isCollapsible())
        return nullptr;
    auto *header = new KVQSidebarTableSectionView(content);
    // The target state is fixed when the header is made: the header of an open section asks to
    // collapse it, however often it is tapped. After a toggle the header therefore has to be made
    // anew, which is what reloading the supplementary views in didToggleSection is for.
    TapGesture *tap = onTap(header, [this, section, collapses = !content.isCollapsed] {
        m_tableDefinition.setCollapsed(section, collapses);
    });
    tap->pressedChanged.connect(header, [header](bool isPressed) { header->setPressed(isPressed); });
    return header;
}

void KVQSidebarViewController::didToggleSection(int section) {
    // The section's rows fade out or in, and its header takes its other arrow and badge.
    const KVQSidebarTableSection &content = m_tableDefinition.sections()[section];
    QList<IndexPath> rows;
    // Counted by rowItems, because numberOfRows is already 0 for a section that has just
    // collapsed. With three rows in section 1, the paths {1, 0} to {1, 2} are removed or added.
    for (int row = 0; row < content.rowItems.size(); ++row)
        rows.append({section, row});
    if (!rows.isEmpty())
        m_tableView->applyChanges(content.isCollapsed ? Changeset{.removedIndexPaths = rows}
                                                      : Changeset{.addedIndexPaths = rows});
    m_tableView->reloadSupplementaryViews(kSectionHeader);
}

std::optional<int> KVQSidebarViewController::heightForRow(TableView &, IndexPath indexPath) {
    const bool isHome = m_tableDefinition.sections()[indexPath.section].rowItems[indexPath.row].isHome;
    return isHome ? KVQSidebarCell::kHomeHeight : KVQSidebarCell::kHeight;
}

std::optional<int> KVQSidebarViewController::heightForHeader(TableView &, int section) {
    // Height 0 goes with the null view that viewForHeader gives a section without a title.
    return m_tableDefinition.sections()[section].isCollapsible() ? KVQSidebarTableSectionView::kHeight : 0;
}

void KVQSidebarViewController::didSelectRow(TableView &, IndexPath indexPath) {
    // Taken by value: a reload replaces the sections, and a reference into them would dangle.
    const KVQSidebarTableRow row = m_tableDefinition.sections()[indexPath.section].rowItems[indexPath.row];
    if (!row.launchItem || KVQLaunchItemAccessPolicy::admitsTo(row.launchItem))
        open(row, m_tableView);
}

QWidget *KVQSidebarViewController::makeTopBar() {
    m_userButton = new Button;
    m_userButton->setContentAlignment(Qt::AlignLeft);
    m_userButton->setImagePosition(Button::ImagePosition::Leading, kUserAvatarGap);
    // Asked at the tap and not when the button is made, since the user can log in or out while the
    // menu lives.
    m_userButton->tapped.connect(this, [] {
        if (KVQIsAuthenticatedUser())
            KVQShowUserProfile();
        else
            KVQUserHttpClient::authenticateToLanternField();
    });

    m_settingsButton = new Button(lf_bundleImageNamed(u"sidebar/gear-icon.png"_s), Strings::SettingsMenuSettings());
    m_settingsButton->setObjectName(u"sidebar_settings_button"_s);
    m_settingsButton->setFixedWidth(style::kTouchTarget);
    // The press is timed here and read in showSettingsMenu, which runs on the tap; the difference
    // is how long the gear was held.
    connect(m_settingsButton, &Button::pressed, this, [this] { m_settingsTapStartTime = Clock::uptime(); });
    m_settingsButton->tapped.connect(this, [this] { showSettingsMenu(); });

    m_topBar = new View;
    m_topBar->setObjectName(u"sidebar_top_bar"_s);
    m_topBar->setFixedHeight(NavigationBar::kHeight);
    m_topBar->setHairlines(Qt::BottomEdge);
    // The name is as wide as it needs, within its limit; the gear keeps the right.
    row({m_userButton, stretch(), m_settingsButton}).margins({style::kMargin, 0, 6, 0}).into(m_topBar);
    return m_topBar;
}

QWidget *KVQSidebarViewController::makeQuickFeed() {
    auto *strip = new KVQQuickTessel;
    strip->setShowWell(false);
    followTheme(strip, [strip] { strip->setTextColor(sidebarTextColor()); });
    m_quickTesselModel = std::make_unique<KVQQuickTesselModel>(strip);
    onTap(strip, [this] { LFURLIntent(m_quickTesselModel->url()).runActionWithPresenter(LFSidebarIntentPresenter()); });
    return strip;
}

void KVQSidebarViewController::updateTopBar() {
    if (KVQIsAuthenticatedUser()) {
        m_userButton->setObjectName(u"sidebar_user_button"_s);
        m_userButton->setFont(lf_stylesheetLightFontOfSize(15));
        SidebarButtons::showUser(m_userButton, *User::currentUser(), kUserAvatarSize);
    } else {
        // The call to action is in the plain face, at the name's size.
        m_userButton->setFont(style::font(15));
        // Takes away the avatar that a user who has logged out may have left on the button.
        m_userButton->setImage({});
        lf_applyLocalizationAndAccessibility(m_userButton,
                                             LFLocalizationAndAccessibilityManager::SidebarLogInForMoreFeatures());
    }
}

void KVQSidebarViewController::updateThemes() {
    // A tablet's menu stands on white; a phone's over the blurred screen.
    const QColor background = sidebarBackgroundColor();
    setBackgroundColor(Device::isTablet() ? overWhite(background) : background);
    const QColor bar = sidebarNavigationBarColor();
    m_topBar->setBackgroundColor(bar);
    if (m_bannerView) {
        // Around a picture of another shape too.
        m_bannerView->setBackgroundColor(bar);
        m_bannerView->bannerView()->setBackgroundColor(bar);
    }
    m_gradientView->setBaseColor(bar);
    m_gradientView->setToColor(style::faded(bar, 0.1));
    m_userButton->setTitleColor(sidebarTextColor());
    // Pressed, the title all but fades away.
    m_userButton->setTitleColor(style::faded(sidebarTextColor(), 0.25), ControlState::Highlighted);
    m_settingsButton->setTitleColor(sidebarTextColor());
    m_tableView->reloadData();
}

void KVQSidebarViewController::addEdgeGesture() {
    // Only the sliding container moves by a drag; the older drawer opens and closes by its button alone.
    auto *container = ancestor<KVQSlidingViewController>();
    if (!container)
        return;
    auto *pan = new PanGesture(container->view(), Qt::Horizontal);
    pan->shouldReceive = [container](const Pointer &pointer) {
        // The start point is global and is put into the container's own coordinates first. With a
        // width of 400, a closed menu takes drags that start left of 24 and an open one those
        // right of 376; others are left alone.
        const qreal x = container->view()->mapFromGlobal(pointer.start).x();
        return container->isOpen() ? x > container->view()->width() - kEdgeWidth : x < kEdgeWidth;
    };
    pan->ended.connect(container, [container, pan] {
        // Only the direction decides, not the distance: a net move to the right opens, and a move
        // to the left or back to the start closes.
        if (pan->translation().x() > 0)
            container->open();
        else
            container->close();
    });
}

void KVQSidebarViewController::showSettingsMenu() {
    // The sheet is made anew for each tap, so the log-in, badge and game entries follow the user
    // and event of that moment.
    const auto sheet = std::make_shared<ActionSheet>();
    const auto addRoute = [&](const QString &title, const QString &url) {
        sheet->addButton(title, [url] { KVQOpenUrl(url); });
    };
    if (KVQIsAuthenticatedUser()) {
        sheet->addDestructiveButton(Strings::SettingsMenuLogOut(), handleLogoutRequest);
        if (m_event->leadRetrievalEnabled())
            addRoute(Strings::SettingsMenuMyBadge(), KVURLMyBadge);
        sheet->addButton(Strings::SettingsMenuEditProfile(), KVQShowUserProfile);
    } else {
        sheet->addButton(Strings::SettingsMenuLogIn(), KVQUserHttpClient::authenticateToLanternField);
    }
    if (m_event->gameEnabled())
        addRoute(Strings::SettingsMenuSettings(), KVURLSettings);
    sheet->addButton(Strings::SettingsMenuBackToAllEvents(), backToAllEvents);
    // Both the feature flag and a long hold are needed, and the hold must be more than 5 seconds:
    // a release after 6 shows the entry, one after exactly 5 does not.
    if (KVQFeatureFlags::diagnosticToolEnabled() && Clock::uptime() - m_settingsTapStartTime > kDiagnosticPress)
        addRoute(Strings::SettingsMenuDiagnosticsTools(), KVURLDebug);
    sheet->addCancelButton(Strings::SettingsMenuCancel());
    sheet->showFrom(m_settingsButton);
}

} // namespace qh
