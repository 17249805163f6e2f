/*
 * Looks up single frames in one finished pass, and gives nothing rather than reading outside the
 * lists.
 */
#include "detail/layout/LFDetailLayoutDataSource.h"

namespace qh {

bool LFDetailLayoutDataSource::isIndexPathValid(IndexPath indexPath) const {
    // The order of the tests matters: the section must be known to exist before m_sections is
    // indexed with it to count its rows.
    return indexPath.section >= 0 && indexPath.section < m_sections.size() && indexPath.row >= 0 &&
           indexPath.row < m_sections[indexPath.section].items.size();
}

std::optional<QRect> LFDetailLayoutDataSource::sectionItemForIndexPath(IndexPath indexPath) const {
    if (!isIndexPathValid(indexPath))
        return std::nullopt;
    return m_sections[indexPath.section].items[indexPath.row];
}

std::optional<QRect> LFDetailLayoutDataSource::sectionHeaderItemForIndexPath(IndexPath indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= m_sections.size())
        return std::nullopt;
    return m_sections[indexPath.section].header;
}

} // namespace qh
