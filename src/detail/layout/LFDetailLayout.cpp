#include "detail/layout/LFDetailLayout.h"

#include "kit/scrolling/ItemView.h"

namespace qh {

void LFDetailLayout::prepare() {
    const int width = collectionView()->width();
    m_sections.clear();
    for (const auto &content : m_delegate->sectionContents(width))
        m_sections.append(DetailLayoutSection::layOut(content, contentSize().height(), width));
}

QSize LFDetailLayout::contentSize() const {
    if (m_sections.isEmpty())
        return {0, 0};
    const QRect &last = m_sections.last().frame;
    return {last.width(), last.y() + last.height()};
}

QList<LayoutAttributes> LFDetailLayout::attributesInRect(const QRect &rect) const {
    QList<LayoutAttributes> found;
    for (int index = 0; index < m_sections.size(); ++index) {
        const DetailLayoutSection &section = m_sections[index];
        if (!section.frame.intersects(rect))
            continue;
        if (section.header && section.header->intersects(rect))
            found.append({{index, 0}, *section.header, kSectionHeader});
        for (int item = 0; item < section.items.size(); ++item) {
            if (section.items[item].intersects(rect))
                found.append({{index, item}, section.items[item], {}});
        }
    }
    return found;
}

std::optional<LayoutAttributes> LFDetailLayout::attributesForItem(IndexPath indexPath) const {
    const DetailLayoutSection *section = sectionAt(indexPath.section);
    if (!section || indexPath.row < 0 || indexPath.row >= section->items.size())
        return std::nullopt;
    return LayoutAttributes{indexPath, section->items[indexPath.row], {}};
}

std::optional<LayoutAttributes> LFDetailLayout::attributesForSupplementaryView(const QString &kind,
                                                                               IndexPath indexPath) const {
    const DetailLayoutSection *section = sectionAt(indexPath.section);
    if (!section || !section->header || kind != kSectionHeader)
        return std::nullopt;
    return LayoutAttributes{{indexPath.section, 0}, *section->header, kind};
}

const DetailLayoutSection *LFDetailLayout::sectionAt(int index) const {
    return index >= 0 && index < m_sections.size() ? &m_sections[index] : nullptr;
}

} // namespace qh
