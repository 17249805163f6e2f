/*
 * Keeps a section's rows and reports what a reload changed. For related records, loadData() reads
 * them on the database queue and answers a maker that builds the rows later, reusing known ones;
 * replaceRows() installs a list of rows and answers the changed and removed ones.
 */
#include "detail/engine/LFDetailSectionViewModel.h"

#include "kit/controllers/ViewController.h"

#include <QSet>

namespace qh {

void LFDetailViewResult::appendResult(const LFDetailViewResult &other) {
    changedCellViewModels += other.changedCellViewModels;
    removedCellViewModels += other.removedCellViewModels;
}

bool LFDetailSectionViewModel::shouldContainItem(const LFDataSourceItem &item) const {
    const auto *row = dynamic_cast<const LFDetailCellViewModel *>(&item);
    return row && row->sectionViewModel().get() == this;
}

LFDetailViewResult LFDetailSectionViewModel::replaceRows(const LFDetailCellViewModels &rows) {
    QSet<QString> identifiers;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        // The pointer is weak because the section owns its rows. The index is what the default
        // isBefore() sorts by.
        rows[index]->m_section = weak_from_this();
        rows[index]->m_indexInSection = index;
        identifiers.insert(rows[index]->uniqueIdentifier());
    }
    // All new rows count as changed, and the old list starts out as removed until the identifiers
    // found again are filtered out. Old A, B and new B, C give changed B, C and removed A.
    LFDetailViewResult result{rows, std::exchange(m_cellViewModels, rows)};
    result.removedCellViewModels.removeIf(
        [&](const LFDetailCellViewModelPtr &row) { return identifiers.contains(row->uniqueIdentifier()); });
    return result;
}

ViewController *LFDetailSectionViewModel::presentationDelegate() const {
    return static_cast<ViewController *>(m_presentationDelegate.get());
}

void LFDetailSectionViewModel::setPresentationDelegate(ViewController *controller) {
    m_presentationDelegate = controller;
}

QString LFRelatedSectionViewModel::uniqueIdentifier() const {
    return u"RelatedSection-"_s + subject().tableName;
}

LFDetailSectionViewModel::RowMaker LFRelatedSectionViewModel::loadData() {
    const Entities entities =
        subject().dbQueue.inDatabase([this](KVQDatabase &db) { return relatedItemsInDatabase(db); });
    // The maker holds the records by value but the section by a bare this, so it must not outlive
    // the section.
    return [this, entities] { return rowsForEntities(entities); };
}

LFDetailCellViewModels LFRelatedSectionViewModel::rowsForEntities(const Entities &entities) const {
    QHash<QString, RowPtr> previous;
    for (const LFDetailCellViewModelPtr &row : cellViewModels())
        previous.insert(row->uniqueIdentifier(), std::dynamic_pointer_cast<LFRelatedCellViewModel>(row));

    // A row found again keeps its state and takes the fresh record. It is reported with the rest, so that its cell
    // shows that record and moves to where it now belongs.
    LFDetailCellViewModels rows;
    for (const auto &entity : entities) {
        // Made even for a known record, because its identifier is the key for the lookup; it is
        // dropped if the old row is kept.
        const RowPtr fresh = cellViewModelForEntity(entity);
        const RowPtr known = previous.value(fresh->uniqueIdentifier());
        if (known)
            known->setEntity(entity);
        rows.append(known ? known : fresh);
    }
    return rows;
}

} // namespace qh
