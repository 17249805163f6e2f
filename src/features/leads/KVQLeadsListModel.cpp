#include "features/leads/KVQLeadsListModel.h"

#include "features/leads/KVQLeadsListViewController.h"

#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "platform/NotificationCenter.h"
#include "sync/leads/KVQLeadGatheringManager.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

const QColor kStatusColor(110, 110, 110);

QString coalesced(const MaybeText &text) {
    return lf_isStringWithAnyText(text) ? *text : QString();
}

} // namespace

KVQLeadItemPtr KVQLeadItem::leadItemWithLead(const Lead &lead) {
    auto item = std::make_shared<KVQLeadItem>();
    item->title = lead.rawData.value_or(QString());
    if (KVQFeatureFlags::enableLeadGatheringUpdate()) {
        const QString names =
            (coalesced(lead.firstName) + u' ' + coalesced(lead.lastName) + u'\r' + coalesced(lead.company)).trimmed();
        if (!names.isEmpty())
            item->title = names;
    }
    item->managedObjectURI = Lead::store().recordIdentifier(lead).value_or(QString());
    item->leadOid = lead.oid;
    item->isUploaded = lead.uploadedAt.has_value();
    item->leadStatus = item->isUploaded ? QuillhavenStrings::LeadGatheringUploadedToZIRAdminCenter()
                                        : QuillhavenStrings::LeadGatheringNoConnectionUploadPending();
    return item;
}

KVQLeadCardCell::KVQLeadCardCell()
    : m_leadStatusIcon(new ImageView), m_leadTitleLabel(new Label({}, style::boldFont(15), style::kText, 0)),
      m_leadStatusLabel(new Label({}, style::font(15), kStatusColor, 0)) {
    m_leadStatusIcon->setFixedSize(kIconSize, kIconSize);
    m_leadStatusIcon->setObjectName(u"lead_status_icon"_s);
    m_leadTitleLabel->setObjectName(u"lead_title"_s);
    m_leadStatusLabel->setObjectName(u"lead_status"_s);
    // The icon and the texts are centred on each other, like the pictures and texts of the other cards.
    setContent(row({aligned(m_leadStatusIcon, Qt::AlignVCenter),
                    grow(column({stretch(), m_leadTitleLabel, m_leadStatusLabel, stretch()}).spacing(3))})
                   .spacing(14)
                   .margins(style::kMargin));
}

void KVQLeadCardCell::configure(const KVQLeadItem &item) {
    m_leadStatusIcon->setImage(lf_bundleImageNamed(item.isUploaded ? u"lead-gathering/lead-uploaded.png"_s
                                                                   : u"lead-gathering/lead-pending.png"_s));
    // The title's carriage return starts the company's line.
    m_leadTitleLabel->setText(QString(item.title).replace(u'\r', QChar::LineSeparator));
    m_leadStatusLabel->setText(item.leadStatus);
}

KVQLeadsListModel::KVQLeadsListModel() {
    // Saves of the scanner and of uploads come from the lead queue; the rows follow them on the main thread.
    Lead::store().changed.connect(this, [this](const EntityClass *type) {
        if (type == &Lead::entityClass() && m_hasLoaded)
            loadData();
    });
}

void KVQLeadsListModel::loadData() {
    didStartLoad();
    const std::uint64_t generation = ++m_generation;
    const auto loaded =
        guarded(this, [this, generation](const QList<KVQLeadItemPtr> &items) { apply(items, generation); });
    KVQLeadGatheringManager::leadQueue().async([filter = submitUrl, loaded] {
        QList<KVQLeadItemPtr> items;
        for (const Lead::Ptr &lead :
             Lead::store().fetchItems<Lead>(Lead::predicateForSubmitUrl(filter), {{kLeadScannedAtAttribute, false}}))
            items.append(KVQLeadItem::leadItemWithLead(*lead));
        loaded(items);
    });
}

void KVQLeadsListModel::apply(const QList<KVQLeadItemPtr> &items, std::uint64_t generation) {
    if (generation != m_generation)
        return;
    const QList<KVQLeadItemPtr> before = leads();
    compileListWithItems({items.begin(), items.end()});
    TableView *table = controller() ? controller()->tableView() : nullptr;
    if (table && m_hasLoaded) {
        Changeset changes;
        QStringList old;
        for (const KVQLeadItemPtr &item : before)
            old.append(item->managedObjectURI);
        QStringList now;
        for (const KVQLeadItemPtr &item : items)
            now.append(item->managedObjectURI);
        // Leads come newest first and are never deleted here, so only the filter's change takes rows away.
        for (int index = 0; index < old.size(); ++index) {
            if (!now.contains(old[index]))
                changes.removedIndexPaths.append({0, index});
        }
        for (int index = 0; index < now.size(); ++index) {
            const qsizetype earlier = old.indexOf(now[index]);
            if (earlier < 0)
                changes.addedIndexPaths.append({0, index});
            else if (before[earlier]->title != items[index]->title ||
                     before[earlier]->isUploaded != items[index]->isUploaded)
                changes.changedIndexPaths.append({0, int(earlier)});
        }
        table->applyChanges(changes);
    } else if (table) {
        table->reloadData();
    }
    m_hasLoaded = true;
    didFinishLoad();
}

QList<KVQLeadItemPtr> KVQLeadsListModel::leads() const {
    QList<KVQLeadItemPtr> items;
    for (const KVQTableItemPtr &row : rowsInSection(0))
        items.append(std::static_pointer_cast<KVQLeadItem>(row));
    return items;
}

MaybeText KVQLeadsListModel::leadOidForIndexPath(IndexPath indexPath) const {
    const auto item = objectAtIndexPath<KVQLeadItem>(indexPath);
    return item ? item->leadOid : std::nullopt;
}

void KVQLeadsListModel::configureCell(KVQLeadCardCell &cell, IndexPath indexPath) const {
    if (const auto item = objectAtIndexPath<KVQLeadItem>(indexPath))
        cell.configure(*item);
}

Cell *KVQLeadsListModel::cellForTableView(TableView &table, IndexPath indexPath, const KVQTableItemPtr &) {
    auto *cell = static_cast<KVQLeadCardCell *>(table.dequeueCell(KVQLeadCardCell::reuseIdentifier()));
    configureCell(*cell, indexPath);
    return cell;
}

} // namespace qh
