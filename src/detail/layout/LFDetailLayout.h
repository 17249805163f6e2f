#pragma once

#include "detail/layout/LFDetailLayoutDataSource.h"
#include "kit/scrolling/CollectionLayout.h"
#include "kit/scrolling/Delegate.h"

namespace qh {

struct LFDetailLayoutDelegate : Delegate {
    /// What each section holds when the page is that wide.
    virtual QList<DetailLayoutSection::Content> sectionContents(int /*width*/) { return {}; }
};

/// Stacks the sections of a detail page. It measures nothing itself, and answers from the frames of its last pass.
/// Across a batch of changes it keeps the frames of before beside those of after, so that what comes, goes or is
/// reloaded starts and ends where it should.
class LFDetailLayout : public CollectionLayout {
public:
    explicit LFDetailLayout(LFDetailLayoutDelegate *delegate) : m_delegate(delegate) {}

    void prepare() override;
    QSize contentSize() const override;
    QList<LayoutAttributes> attributesInRect(const QRect &rect) const override;
    std::optional<LayoutAttributes> attributesForItem(IndexPath indexPath) const override;
    std::optional<LayoutAttributes> attributesForSupplementaryView(const QString &kind,
                                                                   IndexPath indexPath) const override;

    void prepareForChanges(const Changeset &changes) override;
    std::optional<LayoutAttributes>
    initialAttributesForAppearingElement(const LayoutAttributes &element) const override;
    std::optional<LayoutAttributes>
    finalAttributesForDisappearingElement(const LayoutAttributes &element) const override;

    const std::optional<LFDetailLayoutDataSourceChange> &datasourceChange() const { return m_datasourceChange; }

private:
    LFDetailLayoutDataSource buildDataSource();

    DelegateRef<LFDetailLayoutDelegate> m_delegate;
    LFDetailLayoutDataSource m_datasource;
    std::optional<LFDetailLayoutDataSourceChange> m_datasourceChange;
    /// A batch has been recorded, and waits for its layout of after.
    bool m_isChangePending = false;
};

} // namespace qh
