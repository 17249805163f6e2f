#pragma once

#include "features/debug/KVQDebugScreen.h"
#include "kit/scrolling/CollectionView.h"

namespace qh {

class Button;
class Label;

// The menu's tools, each named as its cell is registered.
inline const QString kKVQDebugVersionCellIdentifier = u"KVQDebugVersionCollectionViewCell"_s;
inline const QString kKVQEmailCrashReportCellIdentifier = u"KVQEmailCrashReportCell"_s;
inline const QString kKVQDebugLoggingCellIdentifier = u"KVQDebugLoggingCell"_s;
inline const QString kKVQDebugBigSyncCellIdentifier = u"KVQDebugBigSyncCollectionViewCell"_s;
inline const QString kKVQQueryDatabaseCellIdentifier = u"KVQQueryDatabaseCollectionViewCell"_s;
inline const QString kKVQDebugFeatureFlagsCellIdentifier = u"KVQFeatureFlagsCollectionViewCell"_s;
inline const QString kKVQDebugUserDataMigrationReuseIdentifier = u"KVQDebugUserDataMigrationCollectionViewCell"_s;
inline const QString kKVQDebugCrashCellIdentifier = u"KVQDebugCrashCell"_s;
inline const QString kKVQDebugLoginTimeoutCellIdentifier = u"KVQDebugLoginTimeoutCell"_s;
inline const QString kKVQDebugPerfProfileCellIdentifier = u"KVQDebugPerfProfileCell"_s;
inline const QString kKVQDebugMockDataCellIdentifier = u"KVQDebugMockDataCell"_s;
inline const QString kKVQDebugBluetoothCellIdentifier = u"KVQDebugBluetoothCell"_s;
inline const QString kHeaderCellReuseIdentifier = u"KVQDebugHeaderCollectionViewCell"_s;

/// Support staff's, testers' and developers' tools, in up to three sections: App Info for all who can open it, Admin
/// Tools for admins and in development, Debug Additions for admins in "qa" and in development. Who sees what is
/// worked out anew whenever the list is read.
class KVQDebugMenuCollectionViewController : public KVQDebugScreen,
                                             protected CollectionViewDataSource,
                                             protected CollectionViewDelegate {
public:
    /// The menu in its own stack, as a form sheet.
    static ViewControllerPtr inNavigationController();

    KVQDebugMenuCollectionViewController();

    /// The sections' cells for such a user in such a deploy environment. A hidden section is empty.
    static QList<QStringList> sectionsFor(bool isAdmin, const QString &environment);
    QStringList appInfoCellIdentifiers() const;
    QStringList adminToolsCellIdentifiers() const;
    QStringList debugCellIdentifiers() const;
    /// Empty for no such item.
    QString cellIdentifierForIndexPath(IndexPath indexPath) const;

    void doneButtonTapped();
    CollectionView *collectionView() const { return m_collectionView; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

    int numberOfSections(CollectionView &) override;
    int numberOfItems(CollectionView &, int section) override;
    Cell *cellForItem(CollectionView &view, IndexPath indexPath) override;
    QWidget *viewForSupplementaryElement(CollectionView &, const QString &kind, IndexPath indexPath) override;

private:
    QList<QStringList> sections() const;

    /// Every identifier whose cell is registered.
    QStringList m_cellIdentifiers;
    QPointer<CollectionView> m_collectionView;
};

/// The release version.
class KVQDebugVersionCollectionViewCell : public KVQDebugCell {
public:
    KVQDebugVersionCollectionViewCell();
};

/// Mails the report of the last crash: to an admin's own address, or else to the build's support mailbox.
class KVQEmailCrashReportCell : public KVQDebugCell, public KVQViewControllable {
public:
    KVQEmailCrashReportCell();

    static QString crashEmailSubject();
    static QString crashEmailBody();
    void handleButtonPress();
    Button *crashReportButton() const { return m_crashReportButton; }

private:
    void showNoReport();
    void setHasReport(bool hasReport);

    Button *m_crashReportButton;
};

} // namespace qh
