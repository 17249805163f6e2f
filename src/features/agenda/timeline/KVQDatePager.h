#pragma once

#include "kit/scrolling/CollectionView.h"

#include <QDateTime>
#include <QPointer>

namespace qh {

class KVQDatePager;

/// The reuse identifier of the pager's day cells, `KVQCollectionViewDateCell`.
inline const QString kKVQDatePagerCellIdentifier = u"DATE_PAGER_CELL"_s;

/// Supplies the pager's cells, and maps its days to cells and back: the pager itself knows nothing of dates.
struct KVQDatePagerDataSource : CollectionViewDataSource {
    /// The item that shows a date. A date without one may give an index path that the strip does not have.
    virtual IndexPath collectionView(CollectionView &view, const QDateTime &targetDate) = 0;
    /// The date that an item shows.
    virtual QDateTime collectionView(CollectionView &view, IndexPath indexPath) = 0;
};

struct KVQDatePagerDelegate : Delegate {
    /// The user brought a day to the middle of the strip, or an arrow of the header moved there.
    virtual void datePager(KVQDatePager &, const QDateTime & /*date*/) {}
};

/// A strip of days, three across, that comes to rest with one day in the middle and says which day the user left
/// there. Scrolls that its owner asks for are not reported.
class KVQDatePager : public View, private CollectionViewDelegate {
public:
    explicit KVQDatePager(QWidget *parent = nullptr);

    CollectionView *collectionView() const { return m_collectionView; }

    KVQDatePagerDataSource *dataSource() const { return m_dataSource.get(); }
    /// Also the strip's data source.
    void setDataSource(KVQDatePagerDataSource *dataSource);
    KVQDatePagerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(KVQDatePagerDelegate *delegate) { m_delegate = delegate; }

    /// Invalid until a day has been chosen.
    QDateTime currentlySelectedDate() const { return m_currentlySelectedDate; }
    void setCurrentlySelectedDate(const QDateTime &date);

    void reloadData();
    /// Centres the day of a date and selects the date as given; a date that the data source has no day for changes
    /// nothing.
    void scrollToTargetDate(const QDateTime &date, bool animated);

    /// Around a change of the pager's size, such as a turn of the device: the day in the middle stays there.
    void willInvalidateLayoutForRotation();
    void invalidateLayoutForRotation();

protected:
    void layoutSubviews() override;

private:
    CollectionView *setupCollectionView();
    void applyGeometry();
    /// The middle of what is in view, in the coordinates of the content.
    QPoint centerPoint() const;
    std::optional<IndexPath> indexPathAtCenter() const;
    QPoint scrollViewWillEndDragging(QPoint targetContentOffset);
    void scrollViewDidEndDecelerating();

    CollectionView *m_collectionView = nullptr;
    DelegateRef<KVQDatePagerDataSource> m_dataSource;
    DelegateRef<KVQDatePagerDelegate> m_delegate;
    QDateTime m_currentlySelectedDate;
    std::optional<IndexPath> m_rotationCacheIndexPath;
};

} // namespace qh
