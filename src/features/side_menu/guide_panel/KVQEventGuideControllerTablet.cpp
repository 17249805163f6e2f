/*
 * Builds the tablet's guide panel as one column: a top bar with the account button, the event's
 * title, a quick feed strip and a table that takes the remaining height. The table reads its rows
 * from the guide model and reports taps to this controller. When the model announces a change, the
 * table reloads. Taps on the strip and on rows end in the same helper, which runs their link
 * through the sidebar's presenter.
 */
#include "features/side_menu/guide_panel/KVQEventGuideControllerTablet.h"

#include "features/home/access/KVQLaunchItemAccessPolicy.h"
#include "features/home/quick_feed/KVQQuickTessel.h"
#include "features/side_menu/guide_panel/KVQEventTitleView.h"
#include "features/side_menu/guide_panel/KVQReturnToDirectoryView.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Button.h"
#include "kit/gestures/Gesture.h"
#include "kit/overlays/ActionSheet.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAccountButtonResponder.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "views/KVQSectionHeaderView.h"

namespace qh {
namespace {

constexpr QColor kPanelBackground{0x23, 0x27, 0x2f};
constexpr int kRowHeight = 48;

void open(LFURLIntent intent) {
    intent.runActionWithPresenter(LFSidebarIntentPresenter());
}

} // namespace

KVQEventGuideControllerTablet::KVQEventGuideControllerTablet() = default;
// Defined here and not in the header, where KVQQuickTesselModel is only declared: the unique_ptr
// needs the complete type to destroy it.
KVQEventGuideControllerTablet::~KVQEventGuideControllerTablet() = default;

void KVQEventGuideControllerTablet::viewDidLoad() {
    setBackgroundColor(kPanelBackground);
    column({makeTopBar(), new KVQEventTitleView(*m_event), makeQuickFeed(), grow(makeTable())}).into(view());
}

void KVQEventGuideControllerTablet::viewWillAppear(bool) {
    // The panel has its own top bar, so the bar of a surrounding stack is hidden; without a stack
    // there is nothing to hide.
    if (NavigationController *stack = navigationController())
        stack->setNavigationBarHidden(true);
    // Done at each appearance, since viewDidLoad builds the views without asking the model to
    // load.
    m_model.reload();
}

QWidget *KVQEventGuideControllerTablet::makeTopBar() {
    auto *bar = new KVQReturnToDirectoryView;
    bar->didTogglePopover.connect(bar, [bar] {
        const ActionSheetPtr sheet = KVQAccountButtonResponder::optionsActionSheet();
        // The event's user need not be the application's.
        sheet->setAction(QuillhavenStrings::LogOutButtonTitle(), [user = User::currentUser()] { user->logout(); });
        sheet->showFrom(bar->accountButton());
    });
    return bar;
}

QWidget *KVQEventGuideControllerTablet::makeQuickFeed() {
    auto *strip = new KVQQuickTessel;
    strip->setShowWell(false);
    strip->setFixedHeight(KVQQuickTessel::kHeight);
    followTheme(strip, [strip] { strip->setTextColor(themeColor(themeKey::kEventExtraMenuText)); });
    m_quickTesselModel = std::make_unique<KVQQuickTesselModel>(strip);
    // The address is read at the moment of the tap, so it follows what the model holds then and
    // not what it held when the strip was made.
    onTap(strip, [this] { open(LFURLIntent(m_quickTesselModel->url())); });
    return strip;
}

QWidget *KVQEventGuideControllerTablet::makeTable() {
    auto *table = new TableView;
    table->setBackgroundColor(style::kClear);
    table->setSeparatorColor(style::kClear);
    table->setRowHeight(kRowHeight);
    table->setDataSource(&m_model);
    table->setDelegate(this);
    // A change replaces the model's lists as a whole, so the table has to ask for its rows again.
    m_model.changed.connect(table, [table] { table->reloadData(); });
    return table;
}

QWidget *KVQEventGuideControllerTablet::viewForHeader(TableView &table, int section) {
    return new KVQSectionHeaderView(m_model.titleForHeader(table, section));
}

void KVQEventGuideControllerTablet::didSelectRow(TableView &, IndexPath indexPath) {
    // A copy, because rowAt returns a reference into lists that the model replaces when it loads,
    // and opening the link may lead to that.
    const KVQSidebarTableRow row = m_model.rowAt(indexPath);
    // Rows without a launch item, such as the extras, open directly. For a launch item the access
    // policy decides first, and if it refuses, nothing is opened here.
    if (!row.launchItem || KVQLaunchItemAccessPolicy::admitsTo(row.launchItem))
        open(row.intent);
}

} // namespace qh
