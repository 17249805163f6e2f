#pragma once

#include "kit/controllers/ViewController.h"
#include "kit/scrolling/TableView.h"
#include "model/people/Contact.h"

namespace qh {

class KVQRectangleButton;

/// The two-button bar at the foot of the export screens.
class KVQContactExportFooterView : public View {
public:
    static constexpr int kKVQContactExportFooterHeight = 54;

    KVQContactExportFooterView(QWidget *leftButton, QWidget *rightButton);

protected:
    void layoutSubviews() override;

private:
    QPointer<QWidget> m_leftButton;
    QPointer<QWidget> m_rightButton;
};

/// One run of copying contacts to the address book: the user's permission, the check for those already in the event's
/// group, the user's decisions about them, and the writing.
class KVQContactExportController {
public:
    /// How the permission check ended.
    enum Permission { Granted = 0, NotPossible = 1, Refused = 2 };

    /// Asks the user when nobody has yet. `completion` runs on a later turn of the main thread.
    static void confirmPermissionWithCompletion(std::function<void(Permission)> completion);

    void checkAndAddContacts(const Contact::List &contacts);
    qsizetype decisionsRemaining() const { return m_pendingDuplicateContacts.size(); }
    const Contact::List &pendingDuplicateContacts() const { return m_pendingDuplicateContacts; }
    const Contact::List &acceptedContacts() const { return m_acceptedContacts; }
    void skipContact(const Contact::Ptr &contact);
    void duplicateContact(const Contact::Ptr &contact);
    qsizetype contactExportCount() const { return m_exportCount; }

    /// Writes every accepted contact, and answers how many were really written.
    qsizetype saveAcceptedContacts();

private:
    Contact::List m_acceptedContacts;
    Contact::List m_pendingDuplicateContacts;
    qsizetype m_exportCount = 0;
};

/// Hears how many contacts the duplicates screen wrote, of how many it tried.
struct KVQDuplicateContactsControllerDelegate {
    virtual ~KVQDuplicateContactsControllerDelegate() = default;
    virtual void duplicateContactsControllerDidFinishWithSaveCount(qsizetype saved, qsizetype attempted) = 0;
};

/// "Duplicates": the contacts that are on the device already, each to be skipped or written once more.
class KVQDuplicateContactsController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit KVQDuplicateContactsController(std::shared_ptr<KVQContactExportController> exporter);

    const Contact::List &pendingDuplicateContacts() const { return m_pendingDuplicateContacts; }

    int numberOfRows(TableView &, int) override { return static_cast<int>(m_pendingDuplicateContacts.size()); }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    void didSelectRow(TableView &table, IndexPath indexPath) override;

protected:
    QWidget *loadView() override;

private:
    void refreshButtons();
    void process(bool duplicate);
    void save();

    std::shared_ptr<KVQContactExportController> m_exporter;
    Contact::List m_pendingDuplicateContacts;
    /// Ticked, in the order they were ticked.
    QList<QString> m_tickedOids;
    QPointer<TableView> m_table;
    QPointer<KVQRectangleButton> m_skipButton;
    QPointer<KVQRectangleButton> m_duplicateButton;
};

} // namespace qh
