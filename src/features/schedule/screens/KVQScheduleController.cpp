#include "features/schedule/screens/KVQScheduleController.h"

#include "features/schedule/days/DaySelector.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "lists/filters/KVQCurrentFilterBarView.h"
#include "model/DetailUrl.h"
#include "model/event/GameActions.h"
#include "model/schedule/Activity.h"
#include "model/schedule/ScheduleItem.h"
#include "navigation/routes/Routes.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/images/Images.h"
#include "views/KVQToastView.h"

namespace qh {
namespace {

namespace Texts = LFLocalizationAndAccessibilityManager;

constexpr Seconds kSlideDuration{0.4};

void nameTab(ViewController &tab, const LFLocalizationAndAccessibility &name, const QString &iconName) {
    tab.setTitle(name.localizedString.value_or(QString()));
    tab.tabBarItem().setAccessibilityIdentifier(name.accessibilityIdentifier.value_or(QString()));
    tab.tabBarItem().setIcon(lf_bundleImageNamed(iconName));
}

} // namespace

KVQScheduleController::KVQScheduleController(std::shared_ptr<KVQScheduleViewModel> viewModel)
    : m_viewModel(std::move(viewModel)) {
    m_viewModel->setDelegate(this);
}

void KVQScheduleController::setSelectedDate(QDate date) {
    m_selectedDate = date;
    refreshSelectedDate();
}

void KVQScheduleController::parseQueryParamsAndDoSetup() {
    m_screenShotOptions.lf_setupScreenShotOptions(queryParams());
    if (const MaybeText day = queryParam(kQueryParameterDay); lf_hasText(day))
        setSelectedDate(QDate::fromString(*day, Qt::ISODate));
    for (const auto &[name, value] : queryParams().asKeyValueRange()) {
        if (const FilterOptionPtr option = m_viewModel->setFilter(name, value))
            return applyFilter(option);
    }
}

void KVQScheduleController::applyFilter(const FilterOptionPtr &option) {
    m_viewModel->currentFilterOptionViewModels = option ? FilterOptions{option} : FilterOptions();
    if (m_listController)
        m_listController->viewModel()->setCurrentFilterOptionViewModels(m_viewModel->currentFilterOptionViewModels);
    if (m_currentFilterView)
        m_currentFilterView->setFilterOptionViewModel(appliedFilter());
}

FilterOptionPtr KVQScheduleController::appliedFilter() const {
    const FilterOptionPtr option = m_viewModel->currentFilterOptionViewModels.value(0);
    return option && option->filterNameDisplay() != QuillhavenStrings::ScheduleAllFilterTitle() ? option : nullptr;
}

void KVQScheduleController::viewDidLoad() {
    m_daySelector = new DaySelector;
    m_daySelector->didSelectDate.connect(this, [this](QDate date) { setSelectedDate(date); });
    m_currentFilterView = new KVQCurrentFilterBarView;
    m_currentFilterView->removeFilterButtonTapped.connect(this, [this] { applyFilter(nullptr); });
    m_listContainerView = new View;
    column({m_daySelector, m_currentFilterView, grow(m_listContainerView)}).into(view());
    m_currentFilterView->setFilterOptionViewModel(appliedFilter());
    notifications().observe(KVQAddedToScheduleTappedNotification, this, [this](const Notice &) { didAddToSchedule(); });
}

void KVQScheduleController::viewWillAppear(bool) {
    m_viewModel->setActive(true);
}

void KVQScheduleController::viewDidAppear(bool) {
    const FilterOptionPtr filter = appliedFilter();
    const QString metricTitle = filter ? u"Schedule By %1"_s.arg(filter->filterNameDisplay()) : title();
    KVQMetricsManager::sharedInstance().pageView(
        title(), {{u"title"_s, metricTitle}, {u"type"_s, "list"}, {u"entity_table_name"_s, Activity::tableName()}});
}

void KVQScheduleController::viewDidDisappear(bool) {
    m_viewModel->setActive(false);
}

void KVQScheduleController::viewModelDidChange(LFViewModel &) {
    m_daySelector->setDays(m_viewModel->dayFilterViewModels());
    refreshSelectedDate();
}

void KVQScheduleController::listControllerDidLoadData(KVQDataListController &) {
    m_screenShotOptions.lf_takeScreenShots();
}

void KVQScheduleController::listControllerDidSelectRow(KVQDataListController &, IndexPath, const DataListRowPtr &row) {
    const auto &item = static_cast<const KVQScheduleListItemViewModel &>(*row);
    KVQOpenUrl(item.activityOid.isEmpty() ? KVQDetailUrl(ScheduleItem::tableName(), item.scheduleItemOid())
                                          : KVQDetailUrl(Activity::tableName(), item.activityOid));
}

void KVQScheduleController::refreshSelectedDate() {
    if (m_viewModel->dayFilterViewModels().isEmpty())
        return;
    const auto day = m_viewModel->dayForDate(m_selectedDate);
    m_daySelector->setSelectedDay(day);
    if (!m_listController || day != m_shownDay)
        showListForDay(day);
}

void KVQScheduleController::showListForDay(const std::optional<KVQDayFilterViewModel> &day) {
    m_slide.finish();
    const int direction = day && m_shownDay && day->date < m_shownDay->date ? -1 : 1;
    m_shownDay = day;
    const auto old =
        std::exchange(m_listController, newListController(m_viewModel->listViewModelWithDayViewModel(day)));
    m_listController->setDataListDelegate(this);
    embedChild(m_listController, m_listContainerView);
    if (!old)
        return;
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
    KVQToastView::toastWithText(QuillhavenStrings::AddedToScheduleToast(), view(), view()->height() / 4);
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
    : KVQScheduleController(std::make_shared<KVQMyScheduleViewModel>(event)) {
    nameTab(*this, Texts::ScheduleMyScheduleTitle(), u"nav/icons/myschedule.png"_s);
}

std::shared_ptr<KVQScheduleListController>
KVQMyScheduleController::newListController(std::shared_ptr<KVQDataListViewModel> list) {
    return std::make_shared<KVQMyScheduleListController>(std::move(list));
}

} // namespace qh
