#include "features/debug/KVQDebugScreen.h"

#include "features/debug/KVQCalabashBackdoors.h"
#include "features/debug/KVQDebugDatabaseQueryViewController.h"
#include "features/debug/KVQViewFeatureFlagsController.h"
#include "features/debug/LFSyncDebugMenuCollectionViewController.h"
#include "features/debug/LFSyncLogViewController.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/scrolling/CollectionView.h"
#include "kit/scrolling/FlowLayout.h"
#include "navigation/screens/BarColors.h"
#include "theme/Theming.h"

namespace qh {
namespace {

ViewControllerPtr makeDestination(const QString &identifier) {
    if (identifier == kShowDatabaseQueryControllerSegue)
        return std::make_shared<KVQDebugDatabaseQueryViewController>();
    if (identifier == kShowFeatureFlagsSegue)
        return std::make_shared<KVQViewFeatureFlagsController>();
    if (identifier == kShowSyncDebugControllerSegue)
        return std::make_shared<LFSyncDebugMenuCollectionViewController>();
    if (identifier == kViewSyncLogListSegue)
        return std::make_shared<LFSyncLogViewController>();
    if (identifier == kShowTimestampsSegue)
        return std::make_shared<LFCalabashSyncTimestampsViewController>();
    return nullptr;
}

} // namespace

void KVQDebugScreen::performSegueWithIdentifier(const QString &identifier, QWidget *sender) {
    NavigationController *stack = navigationController();
    const ViewControllerPtr destination = makeDestination(identifier);
    if (!stack || !destination)
        return;
    prepareForSegue(identifier, *destination, sender);
    stack->pushViewController(destination);
}

void KVQDebugScreen::viewDidLoad() {
    followTheme(this, [this] {
        if (NavigationController *stack = navigationController())
            applyThemeColors(stack->navigationBar());
    });
}

void KVQViewControllable::performSegue(const QString &identifier, QWidget *sender) const {
    if (viewController)
        viewController->performSegueWithIdentifier(identifier, sender);
}

KVQDebugCell::KVQDebugCell(const QString &title, QWidget *parent)
    : Cell(parent), m_controls(new View), m_detailLabel(new Label({}, style::font(13), style::kSecondaryText, 0)) {
    setBackgroundColor(style::kBackground);
    setHighlightColor(style::kClear);
    auto *titleLabel = new Label(title, style::font(16, QFont::DemiBold), style::kText, 0);
    column({titleLabel, m_detailLabel, space(4), m_controls}).spacing(4).margins(style::kMargin, 12).into(this);
    m_controls->hide();
}

void KVQDebugCell::setControls(std::initializer_list<QWidget *> controls) {
    Stack line = row().spacing(10);
    for (QWidget *control : controls)
        line.add(control);
    line.add(stretch());
    line.into(m_controls);
    m_controls->show();
}

void KVQDebugCell::setControlRows(std::initializer_list<QWidget *> rows) {
    Stack lines = column().spacing(8);
    for (QWidget *line : rows)
        lines.add(line);
    lines.into(m_controls);
    m_controls->show();
}

Button *KVQDebugCell::actionButton(const QString &title) {
    Button *button = Button::filled(title, themeAccentColor());
    followTheme(button, [button] { button->setBackgroundColor(themeAccentColor()); });
    return button;
}

CollectionView *makeDebugCollectionView(int headerHeight) {
    auto *view = new CollectionView;
    view->setBackgroundColor(style::kGroupedBackground);
    auto &flow = view->makeLayout<FlowLayout>();
    flow.itemSize = {0, kAutomaticHeight};
    flow.lineSpacing = 1;
    flow.interitemSpacing = 0;
    flow.headerExtent = headerHeight;
    flow.sectionInset = {0, 0, 0, 16};
    view->setAllowsSelection(false);
    return view;
}

} // namespace qh
