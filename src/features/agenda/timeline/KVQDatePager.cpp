#include "features/agenda/timeline/KVQDatePager.h"

#include "features/agenda/timeline/KVQCollectionViewDateCell.h"
#include "features/agenda/timeline/KVQCollectionViewPagerLayout.h"
#include "kit/controls/Label.h"

namespace qh {

KVQDatePager::KVQDatePager(QWidget *parent) : View(parent) {
    setObjectName(u"date_pager"_s);
    m_collectionView = setupCollectionView();
    applyGeometry();
}

CollectionView *KVQDatePager::setupCollectionView() {
    auto *view = new CollectionView(std::make_unique<KVQCollectionViewPagerLayout>(), this);
    view->setObjectName(u"date_pager_days"_s);
    view->setGeometry(rect());
    view->setDataSource(m_dataSource.get());
    view->registerCell<KVQCollectionViewDateCell>(kKVQDatePagerCellIdentifier);
    view->setBackgroundColor(style::kClear);
    view->setShowsScrollIndicator(false);
    view->setAllowsSelection(false);
    view->setDelegate(this);
    view->chooseRestingOffset = [this](QPoint proposed, QPointF) {
        // Steps of the wheel and the keys keep the layout's choice, one day at a time.
        return m_collectionView->isDragging() ? scrollViewWillEndDragging(proposed) : proposed;
    };
    view->didEndDecelerating.connect(this, [this] { scrollViewDidEndDecelerating(); });
    view->didEndDragging.connect(this, [this](bool willDecelerate) {
        // Let go exactly on a day: it has come to rest without decelerating.
        if (!willDecelerate)
            scrollViewDidEndDecelerating();
    });
    return view;
}

void KVQDatePager::setDataSource(KVQDatePagerDataSource *dataSource) {
    m_dataSource = dataSource;
    m_collectionView->setDataSource(dataSource);
}

void KVQDatePager::layoutSubviews() {
    const bool isResized = m_collectionView->size() != size();
    if (isResized)
        willInvalidateLayoutForRotation();
    m_collectionView->setGeometry(rect());
    applyGeometry();
    if (isResized)
        invalidateLayoutForRotation();
}

// Three days across, and room at both ends for the first and the last day to stand in the middle.
void KVQDatePager::applyGeometry() {
    auto &layout = static_cast<KVQCollectionViewPagerLayout &>(m_collectionView->collectionLayout());
    const int third = width() / 3;
    layout.itemSize = {third, height()};
    layout.lineSpacing = 0;
    layout.interitemSpacing = 0;
    layout.sectionInset = {third, 0, third, 0};
    layout.invalidateLayout();
}

void KVQDatePager::reloadData() {
    m_collectionView->reloadData();
}

void KVQDatePager::scrollToTargetDate(const QDateTime &date, bool animated) {
    KVQDatePagerDataSource *dataSource = m_dataSource.get();
    if (!dataSource)
        return;
    const IndexPath indexPath = dataSource->collectionView(*m_collectionView, date);
    if (!m_collectionView->isValidIndexPath(indexPath))
        return;
    m_collectionView->scrollToItem(indexPath, ScrollPosition::Center, animated);
    setCurrentlySelectedDate(date);
}

void KVQDatePager::setCurrentlySelectedDate(const QDateTime &date) {
    m_currentlySelectedDate = date;
}

void KVQDatePager::willInvalidateLayoutForRotation() {
    m_rotationCacheIndexPath = indexPathAtCenter();
}

void KVQDatePager::invalidateLayoutForRotation() {
    if (m_rotationCacheIndexPath)
        m_collectionView->scrollToItem(*m_rotationCacheIndexPath, ScrollPosition::Center, false);
}

QPoint KVQDatePager::centerPoint() const {
    return {m_collectionView->contentOffset().x() + m_collectionView->width() / 2, m_collectionView->height() / 2};
}

std::optional<IndexPath> KVQDatePager::indexPathAtCenter() const {
    return m_collectionView->indexPathAt(centerPoint());
}

// The velocity is left out on purpose: a drag moves the selection only by the days that passed the middle.
QPoint KVQDatePager::scrollViewWillEndDragging(QPoint targetContentOffset) {
    if (const auto indexPath = indexPathAtCenter()) {
        const QRect frame = m_collectionView->rectForItem(*indexPath);
        return {frame.center().x() - m_collectionView->rect().center().x(), targetContentOffset.y()};
    }
    // Pulled beyond the first or the last day: back to that end, not to the start.
    const QPoint start = m_collectionView->minimumOffset();
    return m_collectionView->contentOffset().x() < start.x() ? start : m_collectionView->maximumOffset();
}

void KVQDatePager::scrollViewDidEndDecelerating() {
    KVQDatePagerDataSource *dataSource = m_dataSource.get();
    const auto indexPath = indexPathAtCenter();
    if (!dataSource || !indexPath)
        return;
    const QDateTime date = dataSource->collectionView(*m_collectionView, *indexPath);
    if (KVQDatePagerDelegate *delegate = m_delegate.get())
        delegate->datePager(*this, date);
    setCurrentlySelectedDate(date);
}

} // namespace qh
