#pragma once

#include "features/agenda/KVQMyScheduleExportAction.h"
#include "features/agenda/editor/KVQScheduleItemEditorPresenter.h"
#include "features/schedule/list/KVQScheduleListController.h"
#include "features/schedule/screens/KVQScheduleViewModel.h"
#include "kit/Animation.h"
#include "lists/filters/KVQListFilterViewController.h"
#include "model/schedule/ScheduleItem.h"
#include "navigation/screens/ScreenShots.h"

namespace qh {

class DaySelector;
class ProgressOverlay;

/// The route parameter that names the day to show, as "yyyy-MM-dd".
inline const QString kQueryParameterDay = u"dayFilter"_s;

/// A tab of the schedule: the day selector, over a list that slides aside when the day changes.
class KVQScheduleController : public ViewController,
                              public KVQAcceptsQueryParams,
                              private LFViewModelDelegate,
                              private KVQDataListControllerDelegate {
public:
    const std::shared_ptr<KVQScheduleListController> &listController() const { return m_listController; }
    void setSelectedDate(QDate date);
    void parseQueryParamsAndDoSetup() override;

protected:
    explicit KVQScheduleController(std::shared_ptr<KVQScheduleViewModel> viewModel);

    KVQScheduleViewModel &viewModel() const { return *m_viewModel; }
    virtual std::shared_ptr<KVQScheduleListController>
    newListController(std::shared_ptr<KVQDataListViewModel> list) = 0;
    /// Null removes the filter.
    void applyFilter(const FilterOptionPtr &option);

    /// Opens the editor of a new personal item from the add button; on tablets its popover holds the tab bar's left
    /// item back until it closes.
    void presentNewScheduleItemEditor(QWidget *addButton);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void layoutSelectedDayIndicator();
    void viewModelDidChange(LFViewModel &) override;
    void listControllerDidLoadData(KVQDataListController &) override;
    void listControllerDidSelectRow(KVQDataListController &, IndexPath, const DataListRowPtr &row) override;

    void refreshSelectedDate();
    void showListForDay(const std::optional<KVQDayFilterViewModel> &day);
    FilterOptionPtr appliedFilter() const;
    void didAddToSchedule();
    void openPersonalItem(KVQDataListController &list, IndexPath indexPath, const QString &scheduleItemOid);

    const std::shared_ptr<KVQScheduleViewModel> m_viewModel;
    std::shared_ptr<KVQScheduleListController> m_listController;
    QDate m_selectedDate = deviceToday();
    std::optional<KVQDayFilterViewModel> m_shownDay;
    DaySelector *m_daySelector = nullptr;
    /// Under the day in the middle of the selector, which is the selected one.
    View *m_selectedDayIndicatorView = nullptr;
    KVQCurrentFilterBarView *m_currentFilterView = nullptr;
    QWidget *m_listContainerView = nullptr;
    LFScreenShotOptions m_screenShotOptions;
    Animation m_slide;
    KVQScheduleItemEditorPresenter m_editorPresenter;
};

/// All sessions, which the user or the route may filter.
class KVQActivitiesController : public KVQScheduleController, private KVQListFilterViewControllerDelegate {
public:
    explicit KVQActivitiesController(const Event::Ptr &event);

private:
    std::shared_ptr<KVQScheduleListController> newListController(std::shared_ptr<KVQDataListViewModel> list) override;
    void filterButtonTapped();
    void filterControllerSelectedFilter(KVQListFilterViewController &screen, const FilterOptionPtr &option) override;
};

/// The user's own schedule, to which the user adds personal items, and which goes to the calendar in one piece.
class KVQMyScheduleController : public KVQScheduleController {
public:
    explicit KVQMyScheduleController(const Event::Ptr &event);

    /// Asks first, and runs the export on "OK".
    void didTapExportToCalendarItem();
    /// Exports every item that the user attends. The completion runs on the main thread, whatever the outcome.
    void exportToCalendar(Job completion = {});

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<KVQScheduleListController> newListController(std::shared_ptr<KVQDataListViewModel> list) override;
    ProgressOverlay *generateProgressHUD();
    void addButtonTapped();
    void showNewItemEditor();

    BarButtonItemPtr m_addScheduleItemButton;
    KVQMyScheduleExportAction m_exportAction;
};

} // namespace qh
