#pragma once

#include "features/agenda/KVQMyScheduleExportAction.h"
#include "features/agenda/editor/KVQScheduleItemEditorPresenter.h"
#include "features/agenda/timeline/KVQDatePager.h"
#include "features/agenda/timeline/KVQMyScheduleCardView.h"
#include "features/agenda/timeline/KVQMyScheduleCell.h"
#include "features/agenda/timeline/KVQMyScheduleTableView.h"
#include "features/agenda/timeline/KVQMyScheduleViewController.h"
#include "foundation/texts/LFLocalizationAndAccessibility.h"
#include "model/schedule/ScheduleItem.h"
#include "platform/DateFormatter.h"

namespace qh {

class KVQMyScheduleHeaderView;
class KVQTiledTextureView;

/// The agenda tab of the older My Schedule: one day of the event as a timeline of quarter hours, on which the items
/// that start in a quarter lie as a stack of cards. A swipe or the header's arrows change the day; the bar adds a
/// personal item and exports the agenda to the calendar.
class KVQMyScheduleListViewController : public KVQMyScheduleViewController,
                                        private KVQMyScheduleTableViewDataSource,
                                        private KVQMyScheduleTableViewDelegate,
                                        private KVQMyScheduleCellExpandDelegate,
                                        private KVQMyScheduleCardViewDelegate,
                                        private KVQDatePagerDataSource,
                                        private KVQDatePagerDelegate {
public:
    static constexpr int kNumberOfHours = 24;
    static constexpr int kQuartersPerHour = 4;
    static constexpr int kHourHeaderHeight = 15;
    static constexpr int kEmptyRowHeight = 20;
    static constexpr int kHeaderHeight = 35;
    /// The hour that a day without items opens on, unless it is today.
    static constexpr int kFirstHourOfDay = 7;

    explicit KVQMyScheduleListViewController(std::shared_ptr<KVQMyScheduleModel> model);

    KVQMyScheduleTableView *tableView() const { return m_tableView; }
    KVQMyScheduleHeaderView *headerView() const { return m_headerView; }
    KVQDatePager *datePager() const;

    void reloadData() override;
    using KVQMyScheduleViewController::scrollToFirstItemOnDate;
    using KVQMyScheduleViewController::scrollToScheduleItem;
    void scrollToFirstItemOnDate(const QDateTime &date, bool animated) override;
    void scrollToScheduleItem(const KVQMyScheduleItem &item, bool animated) override;
    Value::Object metricsData() const override;
    bool shouldDisplayDatePager() const override { return true; }

    /// The day that the pager shows, in event-local time.
    std::optional<QDateTime> currentlySelectedDate() const;
    /// What the pager and the arrows do: shows that day of the event.
    void didSelectDate(const QDateTime &date);

    /// The row to show first: the first hour with items, the current quarter on today, or else 7 AM.
    IndexPath initialIndexPathInScheduleTableView() const;
    /// The hour's section, and its first row up to a quarter past and its second row after.
    static IndexPath indexPathForTime(const std::optional<QDateTime> &date);
    /// Whether the row holds the current time.
    static bool indexPathContainsCaret(IndexPath indexPath);
    static const KVQMyScheduleCardClass &cardViewClassForItem(const KVQMyScheduleItem &item);
    /// The days of the selected event, counted once it has some.
    int lengthOfEventInDays();
    /// Held while an item opened from a card is on screen.
    const std::optional<QString> &cachedScheduleOid() const { return m_cachedScheduleOid; }

    void presentScheduleItemControllerForScheduleItem(const ScheduleItem::Ptr &item, QRect rect);
    void didTouchAddScheduledItem();
    void presentAddScheduleItemController();
    void didTapExportToCalendarItem();
    /// `completion` runs once the export has ended, however it did.
    void exportToCalendar(Job completion = {});

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    // The timeline's data source and delegate.
    int numberOfSections(TableView &) override { return kNumberOfHours; }
    int numberOfRows(TableView &, int) override { return kQuartersPerHour; }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    std::optional<int> heightForHeader(TableView &, int) override { return kHourHeaderHeight; }
    QWidget *viewForHeader(TableView &table, int section) override;
    std::optional<int> heightForRow(TableView &, IndexPath indexPath) override;
    bool shouldSelectRow(TableView &, IndexPath) override { return false; }
    IndexPath initialIndexPathInScheduleTableView(KVQMyScheduleTableView &) override {
        return initialIndexPathInScheduleTableView();
    }
    void scheduleTableViewDidSwipeLeft(KVQMyScheduleTableView &) override;
    void scheduleTableViewDidSwipeRight(KVQMyScheduleTableView &) override;
    void scheduleCellStackButtonPushed(KVQMyScheduleCell &cell, bool isExpanded) override;
    void cardViewWasTapped(KVQMyScheduleCardView &card) override;
    // The day pager's data source and delegate.
    int numberOfSections(CollectionView &) override { return 1; }
    int numberOfItems(CollectionView &, int) override { return lengthOfEventInDays(); }
    Cell *cellForItem(CollectionView &view, IndexPath indexPath) override;
    IndexPath collectionView(CollectionView &, const QDateTime &targetDate) override;
    QDateTime collectionView(CollectionView &, IndexPath indexPath) override;
    void datePager(KVQDatePager &, const QDateTime &date) override { didSelectDate(date); }

    void configureBackgroundView();
    void configureTableView();
    void configureHeaderView();
    void updateBarButtonItemThemeColor(const QColor &color);
    void fillCardStack(KVQMyScheduleCardStackView &stack, const KVQMyScheduleItem::List &items);
    KVQMyScheduleItem::List itemsAt(IndexPath indexPath) const;
    void setSelectedDate(const QDateTime &date, bool animated);
    /// Shows the day of an item that the editor saved or deleted, read anew.
    void showEditedDay(const std::optional<QDateTime> &start);
    /// Asks a signed-out user once in a run whether to sign in first; `proceed` runs unless the user does.
    void offerSignIn(Job proceed);

    KVQTiledTextureView *m_backgroundView = nullptr;
    KVQMyScheduleTableView *m_tableView = nullptr;
    KVQMyScheduleHeaderView *m_headerView = nullptr;
    const DateFormatter m_hourMinuteFormatter;
    const DateFormatter m_headerFormatter;
    int m_cachedDays = 0;
    std::optional<QString> m_cachedScheduleOid;
    KVQScheduleItemEditorPresenter m_editorPresenter;
    BarButtonItemPtr m_addButton;
    BarButtonItemPtr m_exportButton;
    KVQMyScheduleExportAction m_exportAction;
};

} // namespace qh
