#include "features/debug/KVQViewFeatureFlagsController.h"

#include "foundation/KVQFeatureFlags.h"
#include "kit/scrolling/TableCell.h"
#include "theme/Theming.h"

namespace qh {

KVQViewFeatureFlagsController::KVQViewFeatureFlagsController() {
    setTitle(u"Feature Flags"_s);
}

void KVQViewFeatureFlagsController::refreshFeatures() {
    m_featureKeys = KVQFeatureFlags::sharedInstance().featureKeys();
    std::ranges::sort(m_featureKeys, [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded()) < 0;
    });
}

QWidget *KVQViewFeatureFlagsController::loadView() {
    m_tableView = new TableView;
    return m_tableView;
}

void KVQViewFeatureFlagsController::viewDidLoad() {
    KVQDebugScreen::viewDidLoad();
    refreshFeatures();
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

Cell *KVQViewFeatureFlagsController::cellForRow(TableView &table, IndexPath indexPath) {
    auto *cell = table.dequeue<TableCell>();
    const QString key = m_featureKeys.value(indexPath.row);
    cell->setTitle(key);
    cell->setTintColor(themeAccentColor());
    const bool isOn = KVQFeatureFlags::sharedInstance().featureEnabled(key);
    cell->setAccessory(isOn ? TableCell::Accessory::Checkmark : TableCell::Accessory::None);
    return cell;
}

void KVQViewFeatureFlagsController::didSelectRow(TableView &table, IndexPath indexPath) {
    KVQFeatureFlags::sharedInstance().toggleFeature(m_featureKeys.value(indexPath.row));
    table.reloadData();
}

} // namespace qh
