#pragma once

#include "cards/cells/KVQCardViewCell.h"
#include "cards/items/KVQCardItem.h"
#include "lists/table_list/KVQTableViewController.h"
#include "model/user_data/TesselItem.h"

namespace qh {

/// Rows that are all `KVQCardItem`s, on a `KVQCardTableViewController`.
class KVQCardTableViewModel : public KVQTableViewModel {
protected:
    Cell *cellForTableView(TableView &table, IndexPath indexPath, const KVQTableItemPtr &item) override;
};

/// A table of cards on grey. It hands the taps on their controls to the two responders.
class KVQCardTableViewController : public KVQTableViewController, public KVQCardViewCellDelegate {
public:
    KVQCardTableViewController();

    /// The record behind a card; null for none.
    virtual EntityPtr persistentObjectForCardAtIndexPath(IndexPath indexPath) const;
    /// Refills a card from the database, if it is still there.
    void reloadCardAtIndexPath(IndexPath indexPath);

    /// Opens the composer for a signed-in user. Notes are private, and so are allowed where sharing is off.
    void presentSharingControllerWithShareType(ShareType type, const EntityPtr &entity);

    void cardViewButtonTapped(KVQCardViewCell &cell, KVQCardViewButton &button) override;
    void accessoryControlTapped(KVQCardViewCell &cell, KVQCardAccessoryControl &control) override;
    bool cardViewButtonShouldBeActive(CardButtonType type, const LFEntity &entity) override;
    qint64 checkInCount(const LFEntity &session) override;
    void linkButtonWasPushed(const QString &link) override;

    /// The check-ins made here that the service does not count yet.
    TesselItem::List tesselItemsWaitingForUpsync;

protected:
    QWidget *loadView() override;
    void viewDidLayoutSubviews() override;

    /// Asks the service how many have checked in to these sessions, and refills the cards when that has changed.
    void fetchCheckInCounts(const QStringList &sessionOids);

private:
    void forgetSyncedCheckIns();

    QHash<QString, qint64> m_checkInCounts;
};

} // namespace qh
