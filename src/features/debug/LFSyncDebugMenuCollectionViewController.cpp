#include "features/debug/LFSyncDebugMenuCollectionViewController.h"

#include "database/LFUserAggregateDataObject.h"
#include "events/launch/KVQEventContextStore.h"
#include "features/debug/KVQCalabashBackdoors.h"
#include "features/debug/LFSyncLogViewController.h"
#include "foundation/KVQFeatureFlags.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/controls/Switch.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "platform/UserDefaults.h"
#include "sync/scheduler/LFEventSyncLogger.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "theme/Theming.h"

namespace qh {

LFSyncOptionsCellCollectionViewCell::LFSyncOptionsCellCollectionViewCell() : KVQDebugCell(u"Sync Options"_s) {
    detailLabel()->setText(u"Forces syncs, keeps their logs and shows their times."_s);
    Button *button = actionButton(u"Sync Options"_s);
    button->setObjectName(u"syncOptionsButton"_s);
    button->tapped.connect(this, [this] { handleButtonTap(); });
    setControls({button});
}

KVQDebugForceIncrementalSyncCollectionViewCell::KVQDebugForceIncrementalSyncCollectionViewCell()
    : KVQDebugCell(u"Force Sync"_s) {
    detailLabel()->setText(u"Runs every sync of the open event now."_s);
    Button *button = actionButton(u"Force Sync"_s);
    button->setObjectName(u"forcePeriodicSyncButton"_s);
    button->tapped.connect(this, [] { forcePeriodicSync(); });
    setControls({button});
}

QStringList KVQDebugForceIncrementalSyncCollectionViewCell::periodicSyncIdentifiers() {
    QStringList identifiers{kKVQDownSyncOperation,     kKVQAggregateSync,   kKVQUpSyncOperation,
                            kKVQContactSync,           kKVQThemeSync,       kKVQNotificationSync,
                            kKVQUserInfoSyncOperation, kKVQAttendeeListSync};
    if (KVQFeatureFlags::gameEnabled())
        identifiers.append(kLFGameSyncOperation);
    return identifiers;
}

void KVQDebugForceIncrementalSyncCollectionViewCell::forcePeriodicSync() {
    for (const QString &identifier : periodicSyncIdentifiers())
        runEventProcess(identifier);
}

LFSyncSwitchCell::LFSyncSwitchCell(const QString &title, const QString &detail, const QString &switchName,
                                   std::function<QString(const QString &)> key)
    : KVQDebugCell(title), m_switch(new Switch(title)), m_key(std::move(key)) {
    m_switch->setObjectName(switchName);
    detailLabel()->setText(detail);
    const MaybeText eventOid = Event::selectedEventOid();
    m_switch->setOn(eventOid && userDefaults().boolean(m_key(*eventOid)));
    followTheme(m_switch, [toggle = m_switch] { toggle->setOnColor(themeAccentColor()); });
    m_switch->changed.connect(this, [this](bool on) { toggled(on); });
    setControls({m_switch});
}

void LFSyncSwitchCell::toggled(bool on) {
    if (const MaybeText eventOid = Event::selectedEventOid())
        userDefaults().set(m_key(*eventOid), on);
}

LFSyncNotificationToggleCell::LFSyncNotificationToggleCell()
    : LFSyncSwitchCell(u"Sync Notifications"_s, u"Says when each down-sync starts and ends."_s, u"notificationSwitch"_s,
                       LFEventSyncLogger::createNotificationsKey) {}

LFSaveSyncResponsesCell::LFSaveSyncResponsesCell()
    : LFSyncSwitchCell(u"Save Sync Responses"_s, u"Keeps the server's replies to the last five down-syncs."_s,
                       u"loggingSwitch"_s, LFEventSyncLogger::createLoggingKey) {}

LFSyncDebugMenuCollectionViewController::LFSyncDebugMenuCollectionViewController()
    : m_syncCellIdentifiers{kKVQDebugForceIncrementalSyncReuseIdentifier,
                            LFSyncNotificationToggleCell::kLFDebugNotificationToggleCellIdentifier,
                            LFSaveSyncResponsesCell::kLFSaveSyncresponsesCellIdentifier,
                            LFViewSyncLogsCell::kLFViewSyncLogsCellIdentifier,
                            kKVQDebugCalabashBackdoorsCellIdentifier} {
    setTitle(u"Sync Options"_s);
}

QWidget *LFSyncDebugMenuCollectionViewController::loadView() {
    m_collectionView = makeDebugCollectionView(16);
    return m_collectionView;
}

void LFSyncDebugMenuCollectionViewController::viewDidLoad() {
    KVQDebugScreen::viewDidLoad();
    CollectionView &view = *m_collectionView;
    registerTool<KVQDebugForceIncrementalSyncCollectionViewCell>(view, m_syncCellIdentifiers[0]);
    registerTool<LFSyncNotificationToggleCell>(view, m_syncCellIdentifiers[1]);
    registerTool<LFSaveSyncResponsesCell>(view, m_syncCellIdentifiers[2]);
    registerTool<LFViewSyncLogsCell>(view, m_syncCellIdentifiers[3]);
    registerTool<KVQDebugCalabashBackdoorsCell>(view, m_syncCellIdentifiers[4]);
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
}

void LFSyncDebugMenuCollectionViewController::prepareForSegue(const QString &identifier, ViewController &destination,
                                                              QWidget *sender) {
    const auto *backdoors = dynamic_cast<KVQDebugCalabashBackdoorsCell *>(sender);
    auto *timestamps = dynamic_cast<LFCalabashSyncTimestampsViewController *>(&destination);
    if (identifier == kShowTimestampsSegue && backdoors && timestamps)
        timestamps->setTimestamps(backdoors->timestamps());
}

Cell *LFSyncDebugMenuCollectionViewController::cellForItem(CollectionView &view, IndexPath indexPath) {
    Cell *cell = view.dequeueCell(m_syncCellIdentifiers.value(indexPath.row));
    if (auto *controllable = dynamic_cast<KVQViewControllable *>(cell))
        controllable->viewController = this;
    return cell ? cell : new Cell;
}

} // namespace qh
