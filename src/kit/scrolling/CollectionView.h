#pragma once

#include "kit/scrolling/Delegate.h"
#include "kit/scrolling/ItemView.h"

namespace qh {

class CollectionView;

struct CollectionViewDataSource : Delegate {
    virtual int numberOfSections(CollectionView &) { return 1; }
    virtual int numberOfItems(CollectionView &, int /*section*/) { return 0; }
    virtual Cell *cellForItem(CollectionView &, IndexPath) { return nullptr; }
    virtual QWidget *viewForSupplementaryElement(CollectionView &, const QString & /*kind*/, IndexPath) {
        return nullptr;
    }
};

struct CollectionViewDelegate : Delegate {
    /// An item that answers false does not light up either.
    virtual bool shouldSelectItem(CollectionView &, IndexPath) { return true; }
    virtual void didSelectItem(CollectionView &, IndexPath) {}
    /// Also a right click or the menu key. Answer true when it was acted on.
    virtual bool didLongPressItem(CollectionView &, IndexPath) { return false; }
    virtual void willDisplayCell(CollectionView &, Cell *, IndexPath) {}
    virtual void didEndDisplayingCell(CollectionView &, Cell *, IndexPath) {}
};

/// Reused cells wherever a layout puts them. It starts with a FlowLayout unless given another.
class CollectionView : public ItemView {
public:
    explicit CollectionView(QWidget *parent = nullptr);
    explicit CollectionView(std::unique_ptr<CollectionLayout> layout, QWidget *parent = nullptr);

    CollectionViewDataSource *dataSource() const { return m_dataSource.get(); }
    void setDataSource(CollectionViewDataSource *dataSource);
    CollectionViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(CollectionViewDelegate *delegate) { m_delegate = delegate; }

    CollectionLayout &collectionLayout() const { return itemLayout(); }
    /// Replaces the layout by a new one: `auto &flow = grid->makeLayout<FlowLayout>(Qt::Horizontal);`
    template <class Layout, class... Arguments>
    Layout &makeLayout(Arguments &&...arguments) {
        setItemLayout(std::make_unique<Layout>(std::forward<Arguments>(arguments)...));
        return static_cast<Layout &>(itemLayout());
    }

private:
    int countSections() override;
    int countItems(int section) override;
    Cell *makeCell(IndexPath indexPath) override;
    QWidget *makeSupplementaryView(const QString &kind, IndexPath indexPath) override;
    bool canSelect(IndexPath indexPath) override;
    void didSelect(IndexPath indexPath) override;
    bool didLongPress(IndexPath indexPath) override;
    void willDisplay(Cell *cell, IndexPath indexPath) override;
    void didEndDisplaying(Cell *cell, IndexPath indexPath) override;

    DelegateRef<CollectionViewDataSource> m_dataSource;
    DelegateRef<CollectionViewDelegate> m_delegate;
};

} // namespace qh
