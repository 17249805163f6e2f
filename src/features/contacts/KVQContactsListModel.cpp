#include "features/contacts/KVQContactsListModel.h"

#include "events/launch/KVQEventContextStore.h"
#include "features/contacts/KVQContactsListCells.h"
#include "features/contacts/KVQContactsListController.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/scrolling/TableView.h"
#include "lists/people/KVQContactsListItem.h"
#include "model/users/User.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/http/Reachability.h"
#include "sync/contacts/ContactSharing.h"
#include "sync/contacts/KVQContactSharingHelper.h"
#include "views/KVQToastView.h"

#include <algorithm>

namespace qh {
namespace {

const QString kContextDidChange = u"KVQContactsListContextDidChangeNotification"_s;
const QString kContextModeKey = u"KVQContactsListContextModeKey"_s;

QString sortName(const Contact &contact) {
    return contact.displayableName().value_or(QString());
}

bool sameList(const Contact::List &one, const Contact::List &other) {
    return std::equal(one.begin(), one.end(), other.begin(), other.end(),
                      [](const Contact::Ptr &a, const Contact::Ptr &b) { return a->isEqual(*b); });
}

std::shared_ptr<KVQContactSharingHelper> contactHelper() {
    const auto store = KVQEventContextStore::current();
    return store ? store->contactHelper() : nullptr;
}

} // namespace

void KVQContactsListContext::setMode(int mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    // The context only names the sender: it may be gone by the time the notice goes out.
    mainQueue().async([mode, sender = static_cast<const void *>(this)] {
        notifications().post(kContextDidChange, Value::Object{{kContextModeKey, qint64(mode)}}, sender);
    });
}

Contact::List KVQContactsListContext::contacts() const {
    switch (m_mode) {
    case KVQContactsListModeAccepted:
        return Contact::acceptedContactsInDatabaseQueue(m_queue);
    case KVQContactsListModeMyContacts:
        return Contact::requestedContactsInDatabaseQueue(m_queue) + Contact::acceptedContactsInDatabaseQueue(m_queue);
    case KVQContactsListModePending:
        return Contact::pendingContactsInDatabaseQueue(m_queue);
    default:
        return {};
    }
}

KVQContactsListModel::KVQContactsListModel(std::shared_ptr<KVQContactsListContext> context)
    : m_context(std::move(context)) {
    setAlphabeticalSectionIndex(true);
    notifications().observe(kKVQContactShareSync, Owner(this), [this](const Notice &notice) {
        m_serverLoadRunning = false;
        // A sync may bring contacts that a list already showing others would otherwise miss; an unchanged list is left
        // as it is by the comparison in the query.
        if (notice.userInfo.value(kContactShareSuccessKey).toBool())
            refreshData(true);
        didFinishLoad();
    });
    notifications().observe(kKVQContactShareAction, Owner(this), [this](const Notice &notice) {
        if (!notice.userInfo.contains(u"action"_s))
            return;
        const ContactShareOutcome outcome = ContactShareOutcome::fromUserInfo(notice.userInfo);
        // The pending list closes once its last request is answered, so the toast goes on the window, which outlives
        // it. A list out of sight says nothing: the screen in front tells of its own action.
        if (KVQContactsListController *controller = screen(); controller && controller->isOnScreen())
            KVQToastView::toastWithText(outcome.toastText(), controller->view()->window());
        if (!outcome.errorType)
            mainQueue().async(Owner(this), [this] { refreshData(true); });
    });
}

KVQContactsListController *KVQContactsListModel::screen() const {
    return dynamic_cast<KVQContactsListController *>(controller());
}

void KVQContactsListModel::loadData() {
    refreshData(true);
    if (KVQIsAuthenticatedUser() && m_context->mode() == KVQContactsListContext::KVQContactsListModeMyContacts &&
        Reachability::isOnline()) {
        if (const auto helper = contactHelper()) {
            didStartLoad();
            m_serverLoadRunning = true;
            helper->updateAllContacts();
        }
    }
}

void KVQContactsListModel::refreshData(bool force) {
    didStartLoad();
    if (force || m_contacts.isEmpty())
        queryDatabaseForContacts(force);
    if (!m_serverLoadRunning)
        didFinishLoad();
}

void KVQContactsListModel::reset() {
    KVQTableViewModel::reset();
    m_contacts.clear();
    m_contactCache.clear();
}

void KVQContactsListModel::queryDatabaseForContacts(bool force) {
    Contact::List sorted = m_context->contacts();
    std::stable_sort(sorted.begin(), sorted.end(), [](const Contact::Ptr &a, const Contact::Ptr &b) {
        return sortName(*a).compare(sortName(*b), Qt::CaseInsensitive) < 0;
    });
    if (sameList(sorted, m_contacts)) {
        if (!force)
            return;
    } else {
        setContacts(std::move(sorted));
    }
    setupSectionsAndItemsForRows(m_contacts);
}

void KVQContactsListModel::setContacts(Contact::List contacts) {
    m_contacts = std::move(contacts);
    m_contactCache.clear();
    for (const Contact::Ptr &contact : std::as_const(m_contacts))
        m_contactCache.insert(contact->oid.value_or(QString()), contact);
}

void KVQContactsListModel::setupSectionsAndItemsForRows(const Contact::List &contacts) {
    QList<Section> sections;
    const int mode = m_context->mode();
    if (mode == KVQContactsListContext::KVQContactsListModeMyContacts && !m_searching) {
        const qsizetype pending = Contact::numberOfPendingInDatabaseQueue(m_context->queue());
        if (pending > 0) {
            sections.append({QString(),
                             {std::make_shared<KVQTableItem>(QuillhavenStrings::ContactsListRespondToPendingRequests(),
                                                             nullptr, Value(qint64(pending)))}});
        }
    }
    const KVQContactsListItem::Context itemContext = KVQContactsListItem::Context::current();
    std::optional<QString> letter;
    for (const Contact::Ptr &contact : contacts) {
        if (mode == KVQContactsListContext::KVQContactsListModeAccepted && contact->isRequestedStatus())
            continue;
        const QString name = sortName(*contact);
        if (!name.isEmpty()) {
            const QString first = QString(name.front()).toUpper();
            if (first != letter) {
                letter = first;
                sections.append({first, {}});
            }
        }
        if (sections.isEmpty())
            sections.append({QString(), {}});
        sections.last().rows.append(std::make_shared<KVQContactsListItem>(*contact, itemContext));
    }
    compileSectionedListWithItems(sections.isEmpty() ? QList<Section>{{}} : sections);
}

void KVQContactsListModel::searchFor(const QString &text) {
    if (!lf_isStringWithAnyText(text))
        return;
    didStartLoad();
    const QString term = text.toLower();
    const auto matches = [&term](const MaybeText &value) { return value && value->toLower().contains(term); };
    Contact::List kept;
    for (const Contact::Ptr &contact : std::as_const(m_contacts)) {
        if (matches(contact->displayableName()) || matches(contact->suffix) || matches(contact->organizationName) ||
            matches(contact->jobTitle) || matches(contact->customFieldSearchData))
            kept.append(contact);
    }
    setupSectionsAndItemsForRows(kept);
    didFinishLoad();
}

Contact::List KVQContactsListModel::contactsForOids(const QList<QString> &oids) const {
    if (m_context->mode() != KVQContactsListContext::KVQContactsListModeAccepted)
        return {};
    Contact::List found;
    for (const QString &oid : oids) {
        if (const Contact::Ptr contact = m_contactCache.value(oid))
            found.append(contact);
    }
    return found;
}

Contact::List KVQContactsListModel::allExportableContacts() const {
    Contact::List exportable;
    for (const Contact::Ptr &contact : std::as_const(m_contacts)) {
        if (contact->canExport())
            exportable.append(contact);
    }
    return exportable;
}

void KVQContactsListModel::contactCellDidAcceptContactWithOid(const QString &oid) {
    if (const auto helper = contactHelper())
        helper->acceptContactRequest(oid);
}

void KVQContactsListModel::contactCellDidIgnoreContactWithOid(const QString &oid) {
    if (const auto helper = contactHelper())
        helper->deleteContactWithOid(oid);
}

void KVQContactsListModel::didStartLoad() {
    if (KVQContactsListController *controller = screen())
        controller->beginRefreshing();
}

void KVQContactsListModel::didFinishLoad() {
    KVQTableViewModel::didFinishLoad();
    if (KVQContactsListController *controller = screen())
        controller->showEndOfLoadState();
}

Cell *KVQContactsListModel::cellForTableView(TableView &table, IndexPath, const KVQTableItemPtr &item) {
    if (const auto person = std::dynamic_pointer_cast<KVQContactsListItem>(item)) {
        auto *cell = static_cast<KVQContactsListCell *>(table.dequeueCell(KVQContactsListCell::reuseIdentifier()));
        cell->configure(*person, m_context->mode() == KVQContactsListContext::KVQContactsListModePending, this);
        cell->setSelected(isSelected && person->oid && isSelected(*person->oid));
        return cell;
    }
    auto *cell =
        static_cast<KVQContactsListHeaderCell *>(table.dequeueCell(KVQContactsListHeaderCell::reuseIdentifier()));
    cell->configure(item->text.value_or(QString()), static_cast<int>(item->userInfo.toInteger()));
    return cell;
}

} // namespace qh
