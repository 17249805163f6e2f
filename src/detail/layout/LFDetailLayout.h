#pragma once

#include "detail/layout/DetailLayoutSection.h"
#include "kit/scrolling/CollectionLayout.h"
#include "kit/scrolling/Delegate.h"

namespace qh {

struct LFDetailLayoutDelegate : Delegate {
    /// What each section holds when the page is that wide.
    virtual QList<DetailLayoutSection::Content> sectionContents(int /*width*/) { return {}; }
};

/// Stacks the sections of a detail page. It measures nothing itself, and answers from the frames of its last pass.
class LFDetailLayout : public CollectionLayout {
public:
    explicit LFDetailLayout(LFDetailLayoutDelegate *delegate) : m_delegate(delegate) {}

    void prepare() override;
    QSize contentSize() const override;
    QList<LayoutAttributes> attributesInRect(const QRect &rect) const override;
    std::optional<LayoutAttributes> attributesForItem(IndexPath indexPath) const override;
    std::optional<LayoutAttributes> attributesForSupplementaryView(const QString &kind,
                                                                   IndexPath indexPath) const override;

private:
    const DetailLayoutSection *sectionAt(int index) const;

    DelegateRef<LFDetailLayoutDelegate> m_delegate;
    QList<DetailLayoutSection> m_sections;
};

} // namespace qh
