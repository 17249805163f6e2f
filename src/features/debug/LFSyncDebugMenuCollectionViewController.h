#pragma once

#include "features/debug/KVQDebugScreen.h"
#include "kit/scrolling/CollectionView.h"

namespace qh {

class Switch;

/// Opens the sync debug menu from the diagnostics menu.
class LFSyncOptionsCellCollectionViewCell : public KVQDebugCell, public KVQViewControllable {
public:
    static inline const QString kLFDebugSyncOptionsCellIdentifier = u"LFSyncOptionsCellCollectionViewCell"_s;

    LFSyncOptionsCellCollectionViewCell();
    void handleButtonTap() { performSegue(kShowSyncDebugControllerSegue, this); }
};

/// Asks for every sync of the open event at once.
class KVQDebugForceIncrementalSyncCollectionViewCell : public KVQDebugCell {
public:
    KVQDebugForceIncrementalSyncCollectionViewCell();
    /// The processes, in the order in which they are asked for.
    static QStringList periodicSyncIdentifiers();
    static void forcePeriodicSync();
};

/// A switch of the open event's down-sync, kept in the user defaults under the key that the event's oid gives.
class LFSyncSwitchCell : public KVQDebugCell {
protected:
    LFSyncSwitchCell(const QString &title, const QString &detail, const QString &switchName,
                     std::function<QString(const QString &)> key);

private:
    void toggled(bool on);

    Switch *m_switch;
    std::function<QString(const QString &)> m_key;
};

/// Whether the down-sync says when it starts and ends.
class LFSyncNotificationToggleCell : public LFSyncSwitchCell {
public:
    static inline const QString kLFDebugNotificationToggleCellIdentifier = u"LFSyncNotificationToggleCell"_s;
    LFSyncNotificationToggleCell();
};

/// Whether the down-sync keeps the server's replies in the event's sync logs.
class LFSaveSyncResponsesCell : public LFSyncSwitchCell {
public:
    static inline const QString kLFSaveSyncresponsesCellIdentifier = u"LFSaveSyncResponsesCell"_s;
    LFSaveSyncResponsesCell();
};

/// A tester's tools for the open event's syncs: force them all, switch the down-sync's notices and logs, read the
/// logs, and drive the test hooks by hand.
class LFSyncDebugMenuCollectionViewController : public KVQDebugScreen,
                                                protected CollectionViewDataSource,
                                                protected CollectionViewDelegate {
public:
    static inline const QString kKVQDebugForceIncrementalSyncReuseIdentifier =
        u"KVQDebugForceIncrementalSyncCollectionViewCell"_s;

    LFSyncDebugMenuCollectionViewController();

    const QStringList &syncCellIdentifiers() const { return m_syncCellIdentifiers; }
    CollectionView *collectionView() const { return m_collectionView; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void prepareForSegue(const QString &identifier, ViewController &destination, QWidget *sender) override;

    int numberOfItems(CollectionView &, int) override { return int(m_syncCellIdentifiers.size()); }
    Cell *cellForItem(CollectionView &view, IndexPath indexPath) override;

private:
    QStringList m_syncCellIdentifiers;
    QPointer<CollectionView> m_collectionView;
};

} // namespace qh
