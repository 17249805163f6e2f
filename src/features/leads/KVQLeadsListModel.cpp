#include "features/leads/KVQLeadsListModel.h"

#include "features/leads/KVQLeadsListViewController.h"

#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "sync/leads/KVQLeadGatheringManager.h"
#include "theme/images/Images.h"

#include <algorithm>

namespace qh {
namespace {

const QColor kStatusColor(110, 110, 110);
constexpr int kMargin = 10;
constexpr int kBottomMargin = 3;
constexpr int kTextSpacing = 3;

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
    item->scannedAt = lead.scannedAt;
    item->isUploaded = lead.uploadedAt.has_value();
    item->isRefused = !item->isUploaded && lf_hasText(lead.refusal);
    item->leadStatus = item->isUploaded ? QuillhavenStrings::LeadGatheringUploadedToZIRAdminCenter()
                       : item->isRefused
                           ? formatText(QuillhavenStrings::LeadGatheringRefusedByLeadService(), *lead.refusal)
                           : QuillhavenStrings::LeadGatheringNoConnectionUploadPending();
    return item;
}

KVQLeadCardCell::KVQLeadCardCell()
    : m_leadStatusIcon(new ImageView), m_leadTitleLabel(new Label({}, style::boldFont(15), style::kText, 0)),
      m_leadStatusLabel(new Label({}, style::font(15), kStatusColor, 0)) {
    m_leadStatusIcon->setFixedSize(kIconSize, kIconSize);
    // The picture keeps a margin inside its square, which the texts beside it start from.
    m_leadStatusIcon->setContentMode(ContentMode::Center);
    m_leadStatusIcon->setObjectName(u"lead_status_icon"_s);
    m_leadTitleLabel->setObjectName(u"lead_title"_s);
    m_leadStatusLabel->setObjectName(u"lead_status"_s);
    // The icon at the top left, the texts beside it from its top edge; at least as tall as the icon.
    setContent(row({aligned(m_leadStatusIcon, Qt::AlignTop),
                    grow(column({m_leadTitleLabel, m_leadStatusLabel, stretch()}).spacing(kTextSpacing))})
                   .margins(QMargins(kMargin, kMargin, kMargin, kBottomMargin)));
}

void KVQLeadCardCell::configure(const KVQLeadItem &item) {
    m_leadStatusIcon->setImage(lf_bundleImageNamed(item.isUploaded  ? u"lead-gathering/lead-uploaded.png"_s
                                                   : item.isRefused ? u"lead-gathering/lead-refused.png"_s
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

namespace {

const KVQLeadItem &leadItem(const KVQTableItemPtr &row) {
    return static_cast<const KVQLeadItem &>(*row);
}

/// How the rows of one load become those of the next, by record identifier, at one lookup a lead.
Changeset changesBetween(const KVQTableItems &before, const KVQTableItems &after) {
    Changeset changes;
    QHash<QString, int> earlierIndexes;
    earlierIndexes.reserve(before.size());
    for (int index = 0; index < before.size(); ++index)
        earlierIndexes.insert(leadItem(before[index]).managedObjectURI, index);
    QSet<QString> now;
    now.reserve(after.size());
    for (const KVQTableItemPtr &row : after)
        now.insert(leadItem(row).managedObjectURI);
    // Leads come newest first and are never deleted here, so only the filter's change takes rows away.
    for (int index = 0; index < before.size(); ++index) {
        if (!now.contains(leadItem(before[index]).managedObjectURI))
            changes.removedIndexPaths.append({0, index});
    }
    for (int index = 0; index < after.size(); ++index) {
        const KVQLeadItem &item = leadItem(after[index]);
        const auto earlier = earlierIndexes.constFind(item.managedObjectURI);
        if (earlier == earlierIndexes.cend()) {
            changes.addedIndexPaths.append({0, index});
            continue;
        }
        const KVQLeadItem &was = leadItem(before[*earlier]);
        if (was.title != item.title || was.isUploaded != item.isUploaded || was.leadStatus != item.leadStatus)
            changes.changedIndexPaths.append({0, *earlier});
    }
    return changes;
}

/// Brings the rows of the last load up to date with the leads saved since, read alone, as long as where each goes is
/// certain without the others: a lead changed in its place, or a new one scanned after all the rows. Answers false
/// when the leads must all be read again.
bool followChanges(const KVQTableItems &rows, const MaybeText &filter, const QSet<qint64> &changed, KVQTableItems &now,
                   Changeset &changes) {
    // A burst of saves is read whole, which costs less than looking each lead up.
    constexpr qsizetype kMostChanges = 8;
    if (changed.size() > kMostChanges)
        return false;
    now = rows;
    KVQTableItems added;
    for (const qint64 pk : changed) {
        const Lead::Ptr lead = Lead::store().fetchItems<Lead>({{u"pk"_s, pk}}).value(0);
        const MaybeText identifier = lead ? Lead::store().recordIdentifier(*lead) : std::nullopt;
        const auto shown = std::ranges::find_if(rows, [&](const KVQTableItemPtr &row) {
            return identifier && leadItem(row).managedObjectURI == *identifier;
        });
        if (!lead || lead->submitUrl != filter) {
            if (shown != rows.end() || !identifier)
                return false;
            continue;
        }
        const KVQLeadItemPtr item = KVQLeadItem::leadItemWithLead(*lead);
        if (shown == rows.end()) {
            added.append(item);
            continue;
        }
        const KVQLeadItem &was = leadItem(*shown);
        if (was.scannedAt != item->scannedAt)
            return false;
        const int index = int(shown - rows.begin());
        now[index] = item;
        if (was.title != item->title || was.isUploaded != item->isUploaded || was.leadStatus != item->leadStatus)
            changes.changedIndexPaths.append({0, index});
    }
    std::ranges::sort(added, std::greater(), [](const KVQTableItemPtr &row) { return leadItem(row).scannedAt; });
    for (qsizetype index = 0; index < added.size(); ++index) {
        const std::optional<QDateTime> &scannedAt = leadItem(added[index]).scannedAt;
        const std::optional<QDateTime> &below = index + 1 < added.size() ? leadItem(added[index + 1]).scannedAt
                                                : rows.isEmpty()         ? std::optional<QDateTime>()
                                                                         : leadItem(rows.front()).scannedAt;
        if (!scannedAt || (below && *below >= *scannedAt) || (!below && index + 1 < added.size()))
            return false;
        changes.addedIndexPaths.append({0, int(index)});
    }
    now = added + now;
    return true;
}

} // namespace

void KVQLeadsListModel::loadData() {
    didStartLoad();
    const std::uint64_t generation = ++m_generation;
    const auto loaded = guarded(this, [this, generation](const Load &load) { apply(load, generation); });
    KVQLeadGatheringManager::leadQueue().async([filter = submitUrl, loaded, last = m_lastLoad, generation,
                                                retired = std::exchange(m_retiredRows, {})]() mutable {
        // The rows that the table showed before the last load are let go here, while the main thread waits for this
        // read, rather than beside its work.
        retired = {};
        // Taken before the read, so that a lead saved meanwhile is read again the next time.
        const quint64 changeCount = Lead::store().changeCount();
        Load load;
        // After a save, only the leads that it changed are read: reading them all would cost a long list's worker,
        // and the main thread beside it, what the list holds rather than what changed.
        const auto changed = last->generation && last->filter == filter
                                 ? Lead::store().changedSince(Lead::entityClass(), last->changeCount)
                                 : std::nullopt;
        if (!changed || !followChanges(last->rows, filter, *changed, load.rows, load.changes)) {
            load.rows.clear();
            load.changes = {};
            for (const Lead::Ptr &lead : Lead::store().fetchItems<Lead>(Lead::predicateForSubmitUrl(filter),
                                                                        {{kLeadScannedAtAttribute, false}}))
                load.rows.append(KVQLeadItem::leadItemWithLead(*lead));
            load.changes = changesBetween(last->rows, load.rows);
        }
        load.since = last->generation;
        *last = {load.rows, generation, filter, changeCount};
        loaded(load);
    });
}

void KVQLeadsListModel::apply(const Load &load, std::uint64_t generation) {
    // A later load is on its way, and will reload the table since its changes are not from what this one shows.
    if (generation != m_generation)
        return;
    KVQTableItems replaced = rowsInSection(0);
    compileListWithItems(load.rows);
    TableView *table = controller() ? controller()->tableView() : nullptr;
    if (table && m_hasLoaded && load.since == m_shownGeneration)
        table->applyChanges(load.changes);
    else if (table)
        table->reloadData();
    m_shownGeneration = generation;
    m_hasLoaded = true;
    // A long list's rows are let go on the lead queue with the next load, so that the main thread does not free them
    // one by one.
    m_retiredRows = std::move(replaced);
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
