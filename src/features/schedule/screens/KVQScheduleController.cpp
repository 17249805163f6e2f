/*
 * Runs the schedule tabs, where a day selector and a bar naming the filter in force stand over the
 * list of one day. A date picked by tap, by route or by saving an item goes through
 * setSelectedDate, is matched to one of the view model's day entries, and brings in a new list
 * when that entry differs from the one shown. The filter lives in the view model, from which new
 * lists take it, and is also pushed to the list on display. There is no list until the view model
 * has reported its first days. The subclasses supply the kind of list and the navigation bar
 * buttons.
 */
#include "features/schedule/screens/KVQScheduleController.h"

#include "features/agenda/invitations/InvitationPages.h"
#include "features/schedule/days/DaySelector.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/strings/Strings.h"
#include "foundation/tasks/LFTaskOperationExecutor.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "kit/overlays/ProgressOverlay.h"
#include "lists/filters/KVQCurrentFilterBarView.h"
#include "model/DetailUrl.h"
#include "model/event/GameActions.h"
#include "model/schedule/Activity.h"
#include "model/schedule/ScheduleItemInvitee.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "navigation/routes/Routes.h"
#include "navigation/screens/BarButtons.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/Stylesheet.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"
#include "views/KVQToastView.h"

namespace qh {
namespace {

namespace Texts = LFLocalizationAndAccessibilityManager;

constexpr Seconds kSlideDuration{0.4};
constexpr QSize kEditorPopoverSize{375, 620};
constexpr int kSelectedDayIndicatorHeight = 3;

// The accessibility identifier set here becomes the object name of the tab's view in viewDidLoad,
// so a tab has to be named before its view loads.
void nameTab(ViewController &tab, const LFLocalizationAndAccessibility &name, const QString &iconName) {
    tab.setTitle(name.localizedString.value_or(QString()));
    tab.tabBarItem().setAccessibilityIdentifier(name.accessibilityIdentifier.value_or(QString()));
    tab.tabBarItem().setIcon(lf_bundleImageNamed(iconName));
}

} // namespace

KVQScheduleController::KVQScheduleController(std::shared_ptr<KVQScheduleViewModel> viewModel)
    : m_viewModel(std::move(viewModel)),
      m_editorPresenter(*this, {.popoverSize = kEditorPopoverSize,
                                .lockedItems = KVQScheduleItemEditorPresenter::LockedItems::TabBarLeftItem,
                                .locksOnlyNewItems = true}) {
    m_viewModel->setDelegate(this);
    // After a save the tab moves to the day on which the item starts. An item without a start
    // leaves the day as it is.
    m_editorPresenter.setSavedHandler([this](const ScheduleItem::Ptr &saved) {
        if (saved && saved->startDatetime)
            setSelectedDate(saved->startDatetime->date());
    });
}

// The date is kept even while no days are loaded: refreshSelectedDate then returns early, and
// viewModelDidChange applies the date once the days arrive.
void KVQScheduleController::setSelectedDate(QDate date) {
    m_selectedDate = date;
    refreshSelectedDate();
}

void KVQScheduleController::parseQueryParamsAndDoSetup() {
    m_screenShotOptions.lf_setupScreenShotOptions(queryParams());
    // Text that is not an ISO date gives an invalid QDate. dayForDate answers nothing for it, so
    // once days are loaded the list is made without a day.
    if (const MaybeText day = queryParam(kQueryParameterDay); lf_hasText(day))
        setSelectedDate(QDate::fromString(*day, Qt::ISODate));
    // The first parameter that names a known filter wins and ends the loop; names that fit no
    // filter are passed over.
    for (const auto &[name, value] : queryParams().asKeyValueRange()) {
        if (const FilterOptionPtr option = m_viewModel->setFilter(name, value))
            return applyFilter(option);
    }
}

void KVQScheduleController::applyFilter(const FilterOptionPtr &option) {
    // Lists for other days are made from these options, so storing them carries the filter over a
    // change of day. The list on display already has its own and must be told separately.
    m_viewModel->currentFilterOptionViewModels = option ? FilterOptions{option} : FilterOptions();
    if (m_listController)
        m_listController->viewModel()->setCurrentFilterOptionViewModels(m_viewModel->currentFilterOptionViewModels);
    // The bar exists only after viewDidLoad, which asks appliedFilter itself, so a filter set
    // earlier still shows.
    if (m_currentFilterView)
        m_currentFilterView->setFilterOptionViewModel(appliedFilter());
}

// The option whose display name equals the "all" title counts as no filter, so the two texts have
// to stay equal. With no options at all, value(0) gives a null pointer, and the answer is null
// too.
FilterOptionPtr KVQScheduleController::appliedFilter() const {
    const FilterOptionPtr option = m_viewModel->currentFilterOptionViewModels.value(0);
    return option && option->filterNameDisplay() != QuillhavenStrings::ScheduleAllFilterTitle() ? option : nullptr;
}

void KVQScheduleController::viewDidLoad() {
    // The view is known by the identifier of the tab's name.
    view()->setObjectName(tabBarItem().accessibilityIdentifier());
    m_daySelector = new DaySelector;
    m_daySelector->didSelectDate.connect(this, [this](QDate date) { setSelectedDate(date); });
    m_currentFilterView = new KVQCurrentFilterBarView;
    m_currentFilterView->removeFilterButtonTapped.connect(this, [this] { applyFilter(nullptr); });
    m_listContainerView = new View;
    column({m_daySelector, m_currentFilterView, grow(m_listContainerView)}).into(view());
    // A child of the whole view and not part of the column, so no layout places it;
    // layoutSelectedDayIndicator does so by hand.
    m_selectedDayIndicatorView = new View(view());
    m_selectedDayIndicatorView->setObjectName(u"schedule_selected_day_indicator"_s);
    // The mark lies over the lower edge of the middle day, and would otherwise take the taps meant
    // for that day.
    m_selectedDayIndicatorView->setAttribute(Qt::WA_TransparentForMouseEvents);
    followTheme(m_selectedDayIndicatorView, [indicator = m_selectedDayIndicatorView] {
        indicator->setBackgroundColor(themeColor(themeKey::kListSectionHeaderBase));
    });
    m_currentFilterView->setFilterOptionViewModel(appliedFilter());
    notifications().observe(KVQAddedToScheduleTappedNotification, this, [this](const Notice &) { didAddToSchedule(); });
}

// Paired with viewDidDisappear, so that the view model is active only from just before the tab
// appears until it is gone.
void KVQScheduleController::viewWillAppear(bool) {
    m_viewModel->setActive(true);
}

void KVQScheduleController::viewDidAppear(bool) {
    const FilterOptionPtr filter = appliedFilter();
    // With a filter named "Tracks" this reads "Schedule By Tracks"; without one it is the tab's
    // title. The page name passed first stays the tab's title in both cases.
    const QString metricTitle = filter ? u"Schedule By %1"_s.arg(filter->filterNameDisplay()) : title();
    KVQMetricsManager::sharedInstance().pageView(
        title(), {{u"title"_s, metricTitle}, {u"type"_s, "list"}, {u"entity_table_name"_s, Activity::tableName()}});
}

void KVQScheduleController::viewDidLayoutSubviews() {
    layoutSelectedDayIndicator();
}

// The mark is as wide as a day, which the selector knows only once it has its days.
void KVQScheduleController::layoutSelectedDayIndicator() {
    const QRect selector = m_daySelector->geometry();
    const int width = std::min(m_daySelector->cellWidth(), selector.width());
    // QRect's right and bottom edges lie one pixel inside, hence the - 1 and + 1. A selector at
    // 0,0 of 375 by 60 has its centre at x 187 and its bottom at 59; with days 75 wide the mark
    // starts at x 187 - 37 = 150 and y 60 - 3 = 57, and so covers the last three rows of the
    // selector.
    m_selectedDayIndicatorView->setGeometry(selector.center().x() - (width - 1) / 2,
                                            selector.bottom() + 1 - kSelectedDayIndicatorHeight, width,
                                            kSelectedDayIndicatorHeight);
    m_selectedDayIndicatorView->raise();
}

void KVQScheduleController::viewDidDisappear(bool) {
    m_viewModel->setActive(false);
}

void KVQScheduleController::viewModelDidChange(LFViewModel &) {
    // The days go in first, because both the width of the mark and the selected day depend on
    // them. If the entry for the selected date is equal to the one shown, the list stays in place.
    m_daySelector->setDays(m_viewModel->dayFilterViewModels());
    layoutSelectedDayIndicator();
    refreshSelectedDate();
}

void KVQScheduleController::listControllerDidLoadData(KVQDataListController &) {
    m_screenShotOptions.lf_takeScreenShots();
}

void KVQScheduleController::listControllerDidSelectRow(KVQDataListController &list, IndexPath indexPath,
                                                       const DataListRowPtr &row) {
    // The cast is unchecked, so every list that reports to this delegate must have rows of this
    // type. An empty activityOid marks a row that stands for a schedule item and not for a
    // session.
    const auto &item = static_cast<const KVQScheduleListItemViewModel &>(*row);
    if (item.activityOid.isEmpty())
        openPersonalItem(list, indexPath, item.scheduleItemOid());
    else
        KVQOpenUrl(KVQDetailUrl(Activity::tableName(), item.activityOid));
}

// The user's own items open in the editor, invitations on their page, and the rest on the item's page.
void KVQScheduleController::openPersonalItem(KVQDataListController &list, IndexPath indexPath,
                                             const QString &scheduleItemOid) {
    const ScheduleItem::Ptr item = ScheduleItem::findInDatabaseQueue(m_viewModel->dbQueue(), scheduleItemOid);
    // An item that does not say whether it is editable counts as not editable.
    if (item && item->isEditable.value_or(false)) {
        QWidget *cell = list.tableView()->cellAt(indexPath);
        // The popover is anchored to the tapped cell, or to the whole table if there is no cell at
        // that path. When the presenter answers false, the code falls through to the pages below,
        // so that the tap still opens something.
        if (m_editorPresenter.present(item, cell ? cell : list.tableView()))
            return;
    }
    const UserPtr user = m_viewModel->event()->user();
    const MaybeText ident = user ? user->ident() : std::nullopt;
    // An invitation needs an item found in the database, a user with an ident, and at least one
    // invitee. The item and the ident are tested first, which makes the dereferences here and in
    // the next condition valid.
    const bool isInvitation =
        item && ident && ScheduleItemInvitee::numberOfScheduleItemInviteesForScheduleItemWithOid(item->oid) > 0;
    if (isInvitation && port<InvitationPages>().showInvitationOfUser(*ident, *item->oid, this))
        return;
    // The identifier comes from the row and not from the item, so this also works when the
    // database had no such item.
    KVQOpenUrl(KVQDetailUrl(ScheduleItem::tableName(), scheduleItemOid));
}

void KVQScheduleController::presentNewScheduleItemEditor(QWidget *addButton) {
    // Null in place of an item stands for a new one.
    m_editorPresenter.present(nullptr, addButton);
}

void KVQScheduleController::refreshSelectedDate() {
    // Before the first load dayForDate would answer nothing, and a list without a day would be
    // made only to be replaced.
    if (m_viewModel->dayFilterViewModels().isEmpty())
        return;
    // A date outside the days offered gives the nearest entry, but m_selectedDate itself is not
    // changed, so a later load with more days can still reach it.
    const auto day = m_viewModel->dayForDate(m_selectedDate);
    m_daySelector->setSelectedDay(day);
    // The test for a missing list matters when there is no day: an empty day equals the initial
    // m_shownDay, and the first list would never be made.
    if (!m_listController || day != m_shownDay)
        showListForDay(day);
}

void KVQScheduleController::showListForDay(const std::optional<KVQDayFilterViewModel> &day) {
    // The step of a running slide reads m_listController afresh each time, so the slide has to end
    // before that member changes. Otherwise it would go on to move the new list.
    m_slide.finish();
    // An earlier day comes in from the left and a later one from the right. If either day is
    // missing, the slide goes as for a later one. This has to be worked out before m_shownDay is
    // overwritten.
    const int direction = day && m_shownDay && day->date < m_shownDay->date ? -1 : 1;
    m_shownDay = day;
    const auto old =
        std::exchange(m_listController, newListController(m_viewModel->listViewModelWithDayViewModel(day)));
    m_listController->setDataListDelegate(this);
    embedChild(m_listController, m_listContainerView);
    // The first list replaces nothing, so it appears without a slide.
    if (!old)
        return;
    // Both blocks hold the old list by value, which keeps it alive until it has left the screen.
    // In a container 375 wide, at progress 0.4, a later day gives distance 375 and travelled 150:
    // the old list is at -150 and the new one at 225, edge to edge. For an earlier day the signs
    // are reversed, 150 and -225.
    m_slide.start(
        kSlideDuration,
        [this, old, direction](qreal progress) {
            const int distance = direction * m_listContainerView->width();
            const int travelled = qRound(distance * progress);
            old->view()->move(-travelled, 0);
            m_listController->view()->move(distance - travelled, 0);
        },
        [old] { old->removeFromParent(); });
}

// Every loaded tab hears of it, but the user tapped in only one.
void KVQScheduleController::didAddToSchedule() {
    if (!isOnScreen())
        return;
    // The last argument is a quarter of the view's height, rounded up: 150 for a height of 600,
    // 151 for 601.
    KVQToastView::toastWithText(QuillhavenStrings::AddedToScheduleToast(), view(),
                                int(std::ceil(view()->height() / 4.0)));
    port<GameActions>().actionOccured(GameTrigger::AddSession, m_viewModel->event());
}

KVQActivitiesController::KVQActivitiesController(const Event::Ptr &event)
    : KVQScheduleController(std::make_shared<KVQActivitiesViewModel>(event)) {
    nameTab(*this, Texts::ScheduleScheduleTitle(), u"list-filter/full-schedule-active.png"_s);
    const auto button = BarButtonItem::withTitle(QuillhavenStrings::ScheduleFilterButtonTitle(), this,
                                                 [this] { filterButtonTapped(); });
    button->setAccessibilityIdentifier(*Texts::ScheduleFilterButtonTitle().accessibilityIdentifier);
    navigationItem().setRightBarButtonItem(button);
}

std::shared_ptr<KVQScheduleListController>
KVQActivitiesController::newListController(std::shared_ptr<KVQDataListViewModel> list) {
    return std::make_shared<KVQActivitiesListController>(std::move(list));
}

void KVQActivitiesController::filterButtonTapped() {
    // The filter choices come from the list's view model, so a tap before the first days have
    // arrived does nothing.
    if (listController())
        present(KVQListFilterViewController::inNavigationController(
            listController()->viewModel()->filterListViewModel(), this));
}

void KVQActivitiesController::filterControllerSelectedFilter(KVQListFilterViewController &screen,
                                                             const FilterOptionPtr &option) {
    screen.dismiss();
    applyFilter(option);
}

KVQMyScheduleController::KVQMyScheduleController(const Event::Ptr &event)
    : KVQScheduleController(std::make_shared<KVQMyScheduleViewModel>(event)),
      m_exportAction(*this, {.confirmButtonTitle = QuillhavenStrings::OKButtonTitle()}) {
    nameTab(*this, Texts::ScheduleMyScheduleTitle(), u"nav/icons/myschedule.png"_s);
}

// Whether there is anything to export is decided once.
void KVQMyScheduleController::viewDidLoad() {
    KVQScheduleController::viewDidLoad();
    // The export action gets its overlay before the button that can start an export exists.
    m_exportAction.setOverlay(generateProgressHUD());
    m_addScheduleItemButton = addButtonWithTarget(this, [this] { addButtonTapped(); });
    BarButtonItems items{m_addScheduleItemButton};
    if (ScheduleItem::numberOfScheduleItems() > 0) {
        const BarButtonItemPtr exportButton = exportButtonWithTarget(this, [this] { didTapExportToCalendarItem(); });
        m_exportAction.setButton(exportButton);
        items.append(exportButton);
    }
    navigationItem().setRightBarButtonItems(items);
}

ProgressOverlay *KVQMyScheduleController::generateProgressHUD() {
    auto *overlay = new ProgressOverlay(view());
    overlay->setGraceTime(Seconds(0.2));
    overlay->setMinimumShowTime(Seconds(0.6));
    overlay->setPanelColor(lf_lightGrayColor());
    overlay->setIndicatorColor(lf_darkGrayColor());
    return overlay;
}

void KVQMyScheduleController::addButtonTapped() {
    // The one-time login prompt comes first, and the editor opens in the step after it. The prompt
    // can outlast this screen, so the callback goes through guarded and does not hold a bare this.
    LFTaskOperationExecutor::withTask(lf_onetimeLoginPromptTaskForKey(kOneTimeActionKeyAddToScheduleLogin))
        ->thenDoBlock([show = guarded(this, [this] { showNewItemEditor(); })](const Value &) {
            show();
            return Value();
        })
        ->executeWithInput();
}

void KVQMyScheduleController::showNewItemEditor() {
    presentNewScheduleItemEditor(m_addScheduleItemButton->anchor());
}

void KVQMyScheduleController::didTapExportToCalendarItem() {
    m_exportAction.confirm();
}

void KVQMyScheduleController::exportToCalendar(Job completion) {
    // Starts at once, without the question that didTapExportToCalendarItem puts to the user.
    m_exportAction.run(std::move(completion));
}

std::shared_ptr<KVQScheduleListController>
KVQMyScheduleController::newListController(std::shared_ptr<KVQDataListViewModel> list) {
    return std::make_shared<KVQMyScheduleListController>(std::move(list));
}

} // namespace qh
