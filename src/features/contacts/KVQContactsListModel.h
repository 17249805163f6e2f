#pragma once

#include "database/KVQDatabaseQueue.h"
#include "lists/table_list/KVQTableViewModel.h"
#include "model/people/Contact.h"
#include "platform/Signal.h"

namespace qh {

class KVQContactsListController;

/// Which of the user's contacts a list shows, read from one attendee database.
class KVQContactsListContext {
public:
    enum Mode { KVQContactsListModeAccepted = 0, KVQContactsListModeMyContacts = 1, KVQContactsListModePending = 2 };

    explicit KVQContactsListContext(KVQDatabaseQueue queue) : m_queue(std::move(queue)) {}

    int mode() const { return m_mode; }
    /// Posts "KVQContactsListContextDidChangeNotification" on a later turn when the mode changes.
    void setMode(int mode);
    const KVQDatabaseQueue &queue() const { return m_queue; }
    /// Read now: requested then accepted ones in mode 1; nothing for a mode it does not know.
    Contact::List contacts() const;

private:
    int m_mode = KVQContactsListModeMyContacts;
    KVQDatabaseQueue m_queue;
};

/// Tells the list which request a row's buttons answered.
struct KVQContactsListCellDelegate : Delegate {
    virtual void contactCellDidAcceptContactWithOid(const QString & /*oid*/) {}
    virtual void contactCellDidIgnoreContactWithOid(const QString & /*oid*/) {}
};

/// The user's contacts in lettered sections, with a row that leads to the pending requests, searched in memory. It
/// answers requests through the open event's contact exchange, and follows the exchange's notices.
class KVQContactsListModel : public KVQTableViewModel, public KVQContactsListCellDelegate {
public:
    explicit KVQContactsListModel(std::shared_ptr<KVQContactsListContext> context);

    KVQContactsListContext &context() const { return *m_context; }
    const Contact::List &contacts() const { return m_contacts; }
    /// Keeps these as the list read last, without building rows.
    void setContacts(Contact::List contacts);
    Contact::Ptr contactWithOid(const QString &oid) const { return m_contactCache.value(oid); }

    bool isSearching() const { return m_searching; }
    void setSearching(bool searching) { m_searching = searching; }

    void loadData() override;
    void refreshData(bool force);
    void reset() override;
    void searchFor(const QString &text);

    /// In export mode, the contacts of these oids that the list holds, in that order.
    Contact::List contactsForOids(const QList<QString> &oids) const;
    Contact::List allExportableContacts() const;

    void contactCellDidAcceptContactWithOid(const QString &oid) override;
    void contactCellDidIgnoreContactWithOid(const QString &oid) override;

    void didStartLoad() override;
    void didFinishLoad() override;

    /// Whether a row is ticked for export; the screen answers it.
    std::function<bool(const QString &oid)> isSelected;

protected:
    Cell *cellForTableView(TableView &table, IndexPath indexPath, const KVQTableItemPtr &item) override;

private:
    void queryDatabaseForContacts(bool force);
    void setupSectionsAndItemsForRows(const Contact::List &contacts);
    KVQContactsListController *screen() const;

    std::shared_ptr<KVQContactsListContext> m_context;
    Contact::List m_contacts;
    QHash<QString, Contact::Ptr> m_contactCache;
    bool m_searching = false;
    bool m_serverLoadRunning = false;
};

} // namespace qh
