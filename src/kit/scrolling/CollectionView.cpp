/*
 * Translates the questions and events of ItemView into calls on the data source and the delegate.
 * Both are held weakly: once one is gone, the interface's default methods answer, so most calls
 * here need no null check.
 */
#include "kit/scrolling/CollectionView.h"

#include "kit/scrolling/FlowLayout.h"

namespace qh {

CollectionView::CollectionView(QWidget *parent) : CollectionView(std::make_unique<FlowLayout>(), parent) {}

CollectionView::CollectionView(std::unique_ptr<CollectionLayout> layout, QWidget *parent)
    : ItemView(std::move(layout), parent) {}

// Reloads even when the same source is set again.
void CollectionView::setDataSource(CollectionViewDataSource *dataSource) {
    m_dataSource = dataSource;
    reloadData();
}

int CollectionView::countSections() {
    // Checked here because the interface's default would claim one section.
    return dataSource() ? m_dataSource->numberOfSections(*this) : 0;
}

int CollectionView::countItems(int section) {
    return m_dataSource->numberOfItems(*this, section);
}

Cell *CollectionView::makeCell(IndexPath indexPath) {
    return m_dataSource->cellForItem(*this, indexPath);
}

QWidget *CollectionView::makeSupplementaryView(const QString &kind, IndexPath indexPath) {
    return m_dataSource->viewForSupplementaryElement(*this, kind, indexPath);
}

bool CollectionView::canSelect(IndexPath indexPath) {
    // Without a delegate nothing can be selected, although the interface's default would answer
    // true.
    return delegate() && m_delegate->shouldSelectItem(*this, indexPath);
}

void CollectionView::didSelect(IndexPath indexPath) {
    m_delegate->didSelectItem(*this, indexPath);
}

bool CollectionView::didLongPress(IndexPath indexPath) {
    return m_delegate->didLongPressItem(*this, indexPath);
}

void CollectionView::willDisplay(Cell *cell, IndexPath indexPath) {
    m_delegate->willDisplayCell(*this, cell, indexPath);
}

void CollectionView::didEndDisplaying(Cell *cell, IndexPath indexPath) {
    m_delegate->didEndDisplayingCell(*this, cell, indexPath);
}

} // namespace qh
