/*
 * Loads a record and the rows of its sections, and announces what changed. reloadData reads on a
 * worker, where each section returns a function that makes its rows; finishLoad runs those
 * functions on the main thread and sends one combined result. At most one load runs at a time, and
 * requests made meanwhile are folded into a single further load. The record's state is announced
 * before the rows, so listeners know whether the page can be shown when the rows change.
 */
#include "detail/engine/LFDetailViewModel.h"

#include "kit/controllers/ViewController.h"
#include "platform/Dispatch.h"

#include <algorithm>

namespace qh {

LFDetailViewModel::LFDetailViewModel(std::shared_ptr<Event> event, const QString &tableName, const QString &entityOid)
    : m_subject(std::move(event), tableName, entityOid) {}

void LFDetailViewModel::addSection(const LFDetailSectionViewModelPtr &section) {
    // A section's own later reading (an answer from a service, say) counts only while the page has its record: once
    // the record or the access to it is gone, its rows went with the reload that found so.
    section->didLoadResult.connect(this, [this](const LFDetailViewResult &result) {
        if (m_entity)
            didChangeCellViewModels.notify(result);
    });
    m_sections.append(section);
}

// Sections are compared by identity and place in the list: with A, B, C, A comes before C, and no
// section comes before itself. One that is not in the list ranks after all the others.
bool LFDetailViewModel::isSectionBeforeSection(const LFDataSourceSection &first,
                                               const LFDataSourceSection &second) const {
    const auto placeOf = [this](const LFDataSourceSection &section) {
        return std::find_if(m_sections.begin(), m_sections.end(),
                            [&](const auto &candidate) { return candidate.get() == &section; });
    };
    return placeOf(first) < placeOf(second);
}

ViewController *LFDetailViewModel::presentationDelegate() const {
    // The cast is valid because the setter takes nothing but a ViewController. Once the controller
    // is destroyed, the result is null.
    return static_cast<ViewController *>(m_presentationDelegate.get());
}

// Reaches only the sections present now; addSection does not pass the controller on, so the
// sections have to be added first.
void LFDetailViewModel::setPresentationDelegate(ViewController *controller) {
    m_presentationDelegate = controller;
    for (const auto &section : std::as_const(m_sections))
        section->setPresentationDelegate(controller);
}

void LFDetailViewModel::setActive(bool isActive) {
    m_isActive = isActive;
    if (isActive)
        reloadData();
}

void LFDetailViewModel::initialize() {
    takeRecord(readRecord());
}

void LFDetailViewModel::reloadData() {
    // The exchange marks the load as running and tells whether one already was. Three calls during
    // one load set the same flag and lead to one more load, not three.
    if (std::exchange(m_isLoading, true)) {
        m_isReloadPending = true;
        return;
    }
    // The list of sections is copied here, on the main thread, so that the worker never reads
    // m_sections. The captured pointer keeps the page alive during the load.
    globalQueue().async([self = shared_from_this(), sections = m_sections]() mutable {
        const Record record = self->readRecord();
        QList<LFDetailSectionViewModel::RowMaker> rowMakers;
        for (const auto &section : std::exchange(sections, {})) {
            if (record.entity)
                rowMakers.append(section->loadData());
        }
        // The worker keeps no reference, so the page never ends its life there.
        mainQueue().async([self = std::move(self), record, rowMakers = std::move(rowMakers)] {
            self->finishLoad(record, rowMakers);
        });
    });
}

LFDetailViewModel::Record LFDetailViewModel::readRecord() const {
    // Access is checked first, in the same database call as the search, so a restricted record is
    // never looked up and its entity stays null.
    return m_subject.dbQueue.inDatabase([this](KVQDatabase &db) {
        if (!m_subject.isAccessibleInDatabase(db))
            return Record{nullptr, true};
        return Record{m_subject.findInDatabase(db), false};
    });
}

void LFDetailViewModel::takeRecord(const Record &record) {
    m_entity = record.entity;
    m_isAccessRestricted = record.isRestricted;
    m_title = m_entity ? titleForEntity(*m_entity) : QString();
    viewModelDidChange.notify();
}

void LFDetailViewModel::finishLoad(const Record &record, const QList<LFDetailSectionViewModel::RowMaker> &rowMakers) {
    // Cleared before anything is notified, so that a listener that asks for a reload starts one.
    m_isLoading = false;
    takeRecord(record);

    // Without a record no section was read, and each loses its rows.
    LFDetailViewResult result;
    for (qsizetype index = 0; index < m_sections.size(); ++index) {
        // The makers stand in the order of m_sections. If the record was not found the list is
        // empty, value() gives an empty function for each index, and replaceRows gets no rows.
        const auto makeRows = rowMakers.value(index);
        result.appendResult(m_sections[index]->replaceRows(makeRows ? makeRows() : LFDetailCellViewModels()));
    }
    didChangeCellViewModels.notify(result);
    if (std::exchange(m_isReloadPending, false))
        reloadData();
}

} // namespace qh
