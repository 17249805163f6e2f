/*
 * Copies contacts into the device's address book and lets the user decide about those that are
 * there already. `KVQContactExportController` holds the state of one run: `checkAndAddContacts`
 * sorts contacts into accepted and pending, and `saveAcceptedContacts` writes the accepted ones.
 * `KVQDuplicateContactsController` shares that object, shows a sorted copy of the pending list,
 * and hands back the contacts to be written once more. When no row is left, or a button is pressed
 * with nothing ticked, it saves, closes and reports the counts to the screen beneath.
 */
#include "features/contacts/KVQContactExportController.h"

#include "detail/sharing/KVQAddressBookWriter.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "kit/scrolling/Changeset.h"
#include "kit/scrolling/TableCell.h"
#include "navigation/KVQNavigator.h"
#include "navigation/screens/BarButtons.h"
#include "platform/AddressBook.h"
#include "platform/Dispatch.h"
#include "platform/Format.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/Stylesheet.h"
#include "views/KVQRectangleButton.h"

#include <algorithm>

namespace qh {
namespace {

using namespace QuillhavenStrings;

const QString kDuplicateCellIdentifier = u"KVQDuplicateContactListCellReuseIdentifier"_s;
constexpr int kTableBottomInset = 44;

QString oidOf(const Contact::Ptr &contact) {
    return contact->oid.value_or(QString());
}

} // namespace

// `setParent` makes the footer the owner of both buttons. The `QPointer` members become null if a
// button is destroyed elsewhere, which is why the layout tests them.
KVQContactExportFooterView::KVQContactExportFooterView(QWidget *leftButton, QWidget *rightButton)
    : m_leftButton(leftButton), m_rightButton(rightButton) {
    leftButton->setParent(this);
    rightButton->setParent(this);
    setBackgroundColor(Qt::white);
    setFixedHeight(kKVQContactExportFooterHeight);
}

void KVQContactExportFooterView::layoutSubviews() {
    // Half the width less 9 leaves margins of 6 and a gap of 6: at a width of 320 the buttons are
    // 151 wide, the left one covering 6 to 157 and the right one starting at 163. The height works
    // out likewise, as 4 + 46 + 4 makes the footer's 54.
    const int buttonWidth = width() / 2 - 9;
    for (QWidget *button : {m_leftButton.data(), m_rightButton.data()}) {
        if (button)
            button->setFixedSize(buttonWidth, 46);
    }
    if (m_leftButton)
        m_leftButton->move(6, 4);
    if (m_rightButton)
        m_rightButton->move(width() - 6 - buttonWidth, 4);
}

void KVQContactExportController::confirmPermissionWithCompletion(std::function<void(Permission)> completion) {
    const AddressBookAccess status = AddressBook::authorizationStatus();
    // These two states are answered without asking the user. The answer still goes through the
    // main queue, so callers see the completion run after this method has returned, whichever way
    // it ends.
    if (status == AddressBookAccess::Restricted || status == AddressBookAccess::Denied) {
        mainQueue().async([completion = std::move(completion)] { completion(NotPossible); });
        return;
    }
    AddressBook::requestAccess([completion = std::move(completion)](bool granted) {
        // The address book's callback is not assumed to come on the main thread, so the result is
        // passed on from there.
        mainQueue().async([completion, granted] { completion(granted ? Granted : Refused); });
    });
}

void KVQContactExportController::checkAndAddContacts(const Contact::List &contacts) {
    const AddressBook book;
    for (const Contact::Ptr &contact : contacts) {
        if (KVQAddressBookWriter(*contact).isDuplicatedInAddressBook(book)) {
            // Pending contacts wait for a decision and are not counted as exported;
            // `duplicateContact` adds to the count if the user accepts them.
            m_pendingDuplicateContacts.append(contact);
        } else {
            m_acceptedContacts.append(contact);
            ++m_exportCount;
        }
    }
}

void KVQContactExportController::skipContact(const Contact::Ptr &contact) {
    m_pendingDuplicateContacts.removeAll(contact);
}

void KVQContactExportController::duplicateContact(const Contact::Ptr &contact) {
    // Appended before the removal, because `contact` may refer to an element of the pending list
    // itself.
    m_acceptedContacts.append(contact);
    m_pendingDuplicateContacts.removeAll(contact);
    ++m_exportCount;
}

qsizetype KVQContactExportController::saveAcceptedContacts() {
    const AddressBook book;
    // The counting does the writing: the predicate runs once for each contact and answers whether
    // it was written. The list is not emptied afterwards, so a second call would write the same
    // contacts again.
    return std::count_if(m_acceptedContacts.begin(), m_acceptedContacts.end(), [&book](const Contact::Ptr &contact) {
        return KVQAddressBookWriter(*contact).writeToAddressBook(book);
    });
}

// The copy is taken from `m_exporter`, which is declared first and so is already set; the
// parameter has been moved from and is empty by then. Sorting and removing rows here leaves the
// exporter's list untouched.
KVQDuplicateContactsController::KVQDuplicateContactsController(std::shared_ptr<KVQContactExportController> exporter)
    : m_exporter(std::move(exporter)), m_pendingDuplicateContacts(m_exporter->pendingDuplicateContacts()) {
    setTitle(u"Duplicates"_s);
    // Upper and lower case count as equal, and contacts with equal names keep the exporter's
    // order.
    std::stable_sort(m_pendingDuplicateContacts.begin(), m_pendingDuplicateContacts.end(),
                     [](const Contact::Ptr &a, const Contact::Ptr &b) {
                         return a->displayName().compare(b->displayName(), Qt::CaseInsensitive) < 0;
                     });
    // Cancel writes nothing, not even the contacts that were not duplicates.
    navigationItem().setLeftBarButtonItem(cancelButtonWithTarget(this, [this] { dismiss(); }));
}

QWidget *KVQDuplicateContactsController::loadView() {
    auto *root = new View;
    root->setBackgroundColor(Qt::white);
    auto *helpText = new Label(DuplicateContactsSomeAlreadyOnDevice(), style::font(14), style::kText, 0);
    m_table = new TableView;
    m_table->setObjectName(u"duplicate_contacts_table"_s);
    m_table->setBackgroundColor(Qt::white);
    m_table->setSeparatorColor(style::kSeparator);
    m_table->registerCell<TableCell>(kDuplicateCellIdentifier);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_skipButton = new KVQRectangleButton(KVQRectangleButton::Style::Tertiary, DuplicateContactsSkipAll());
    m_duplicateButton = new KVQRectangleButton(KVQRectangleButton::Style::Primary, DuplicateContactsDuplicateAll());
    m_skipButton->tapped.connect(this, [this] { process(false); });
    m_duplicateButton->tapped.connect(this, [this] { process(true); });
    // The table ends 44 points above the bottom, under the taller footer.
    auto *content = new View;
    column({column({helpText}).margins(10, 10), grow(m_table.data())})
        .margins({0, 0, 0, kTableBottomInset})
        .into(content);
    fill(root, content);
    // Added after the content, so it lies over the strip where the two overlap.
    pin(root, new KVQContactExportFooterView(m_skipButton, m_duplicateButton), Qt::AlignBottom);
    return root;
}

// The cast holds because `loadView` registered `TableCell` under this identifier.
Cell *KVQDuplicateContactsController::cellForRow(TableView &table, IndexPath indexPath) {
    auto *cell = static_cast<TableCell *>(table.dequeueCell(kDuplicateCellIdentifier));
    const Contact::Ptr &contact = m_pendingDuplicateContacts.at(indexPath.row);
    cell->setTitle(contact->displayName());
    cell->setSubtitle(contact->displayEmail.value_or(QString()));
    // A tap ticks the row; it is not highlighted.
    cell->setHighlightColor(style::kClear);
    // The tick is worked out from `m_tickedOids` on every call, since a reused cell may still show
    // the mark of another row.
    cell->setAccessory(m_tickedOids.contains(oidOf(contact)) ? TableCell::Accessory::Checkmark
                                                             : TableCell::Accessory::None);
    return cell;
}

void KVQDuplicateContactsController::didSelectRow(TableView &table, IndexPath indexPath) {
    table.deselect();
    // Ticks are kept by oid, not by row, so they do not depend on the rows' numbers.
    const QString oid = oidOf(m_pendingDuplicateContacts.at(indexPath.row));
    // Works as a switch: `removeOne` answers false when the oid was not ticked, and then it is
    // added.
    if (!m_tickedOids.removeOne(oid))
        m_tickedOids.append(oid);
    table.reloadItems({indexPath});
    refreshButtons();
}

// Nothing ticked means the buttons act on the whole list, so the labels say "all" in exactly the
// case where `process` does that.
void KVQDuplicateContactsController::refreshButtons() {
    const qsizetype ticked = m_tickedOids.size();
    m_skipButton->setTitle(ticked ? formatText(DuplicateContactsSkipWithCount(), QString::number(ticked))
                                  : DuplicateContactsSkipAll());
    m_duplicateButton->setTitle(ticked ? formatText(DuplicateContactsDuplicateWithCount(), QString::number(ticked))
                                       : DuplicateContactsDuplicateAll());
}

void KVQDuplicateContactsController::process(bool duplicate) {
    if (m_tickedOids.isEmpty()) {
        if (duplicate) {
            // `duplicateContact` removes from the exporter's list, not from this copy, so the loop
            // is not disturbed.
            for (const Contact::Ptr &contact : std::as_const(m_pendingDuplicateContacts))
                m_exporter->duplicateContact(contact);
        }
        // Skipping everything still saves, because contacts that were no duplicates have been
        // accepted earlier and wait to be written.
        save();
        return;
    }
    Changeset changes;
    for (const QString &oid : std::as_const(m_tickedOids)) {
        const auto found = std::find_if(m_pendingDuplicateContacts.begin(), m_pendingDuplicateContacts.end(),
                                        [&oid](const Contact::Ptr &contact) { return oidOf(contact) == oid; });
        if (found == m_pendingDuplicateContacts.end())
            continue;
        // A skipped contact needs no call here: it is not in the accepted list, and that list
        // alone is written.
        if (duplicate)
            m_exporter->duplicateContact(*found);
        // The position is that in the still unshortened list. With A, B, C, D and ticks on C, then
        // A, this collects rows 2 and 0.
        changes.removedIndexPaths << IndexPath{0, int(found - m_pendingDuplicateContacts.begin())};
    }
    // The rows go in one update, numbered as they were.
    for (const IndexPath &row : std::as_const(changes.removedIndexPaths))
        m_pendingDuplicateContacts[row.row] = nullptr;
    // Blanking the rows first and removing them together keeps the collected numbers valid; in the
    // example B and D remain. Removing A at once would have moved the others up.
    m_pendingDuplicateContacts.removeAll(nullptr);
    m_tickedOids.clear();
    // The list is shortened before the table hears of it, so `numberOfRows` already gives the new
    // count while the table applies the removals.
    m_table->applyChanges(changes);
    refreshButtons();
    // With the last decision made, the run ends by itself. Otherwise the screen stays open for the
    // remaining rows.
    if (m_pendingDuplicateContacts.isEmpty())
        save();
}

void KVQDuplicateContactsController::save() {
    // Counts the contacts accepted from the start as well as the duplicates. With 5 accepted and 2
    // that could not be written, the delegate hears 3 of 5.
    const qsizetype attempted = m_exporter->acceptedContacts().size();
    const qsizetype saved = m_exporter->saveAcceptedContacts();
    if (saved > 0) {
        KVQMetricsManager::sharedInstance().logMetric(
            u"event_data_export"_s,
            {{"context", "my_contacts"}, {"type", "contacts"}, {"count", m_exporter->contactExportCount()}});
    }
    // The callback captures the two numbers and not `this`, so it does not depend on this
    // controller outliving its dismissal.
    dismiss(true, [saved, attempted] {
        // Looked up after the dismissal, when this screen no longer covers the one below. If the
        // top screen is not a delegate, the result is dropped.
        const ViewControllerPtr top = KVQNavigator::sharedInstance().topViewController();
        if (auto *delegate = dynamic_cast<KVQDuplicateContactsControllerDelegate *>(top.get()))
            delegate->duplicateContactsControllerDidFinishWithSaveCount(saved, attempted);
    });
}

} // namespace qh
