/*
 * Supplies the rows' default order and identity, and reaches the event and presenter through the
 * section that took the row.
 */
#include "detail/engine/LFDetailCellViewModel.h"

#include "database/LFEntity.h"
#include "detail/engine/LFDetailSectionViewModel.h"

namespace qh {

bool LFDetailCellViewModel::isBefore(const LFDetailCellViewModel &other) const {
    return m_indexInSection < other.m_indexInSection;
}

std::shared_ptr<Event> LFDetailCellViewModel::event() const {
    // Locking once keeps the section alive for the whole expression; it is null before a section
    // takes the row and after that section is gone.
    const auto section = sectionViewModel();
    return section ? section->subject().event : nullptr;
}

ViewController *LFDetailCellViewModel::presentationDelegate() const {
    const auto section = sectionViewModel();
    return section ? section->presentationDelegate() : nullptr;
}

QString LFRelatedCellViewModel::uniqueIdentifier() const {
    return typeName() + u'-' + m_entity->oid.value_or(QString());
}

bool LFRelatedCellViewModel::isBefore(const LFDetailCellViewModel &other) const {
    // Compares as text, so "X-10" comes before "X-9".
    return QString::compare(uniqueIdentifier(), other.uniqueIdentifier()) < 0;
}

} // namespace qh
