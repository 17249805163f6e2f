/*
 * Turns a route's query into a titled table screen whose rows run an intent when chosen.
 * parseQueryParamsAndDoSetup makes the model and the title, loadView builds the view that the
 * appearance callbacks rely on, and viewDidLoad asks the model, if there is one, for its rows.
 * Cells and taps both find their item in the model by index path, so the table has to match the
 * model's current rows. Appearing and disappearing start and stop the banner as a pair.
 */
#include "lists/templates/KVQListController.h"

#include "events/launch/KVQEventContextStore.h"
#include "events/services/KVQBannerManager.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/Url.h"
#include "foundation/urls/UrlText.h"
#include "lists/table_list/KVQListItem.h"
#include "lists/table_list/KVQListView.h"
#include "lists/templates/KVQCustomListModel.h"
#include "navigation/routes/LFURLIntent.h"
#include "platform/Format.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "views/KVQBannerView.h"

namespace qh {

namespace {

/// The address outside the app that the intent leads to, if it does.
MaybeText externalUrlOf(const LFURLIntent &intent) {
    // An app address wins outright. The fallback counts only when it parses as a web address, so a
    // route inside the app yields nothing and is not logged as external.
    if (lf_hasText(intent.appUrl))
        return intent.appUrl;
    const std::optional<Url> url = Url::fromString(intent.fallbackUrl);
    return url && url->lf_isWebUrl() ? intent.fallbackUrl : std::nullopt;
}

} // namespace

void KVQListController::parseQueryParamsAndDoSetup() {
    const QString listName = queryParam("listName").value_or(QString());
    // Text that cannot be unescaped is used as it stands, and a route without a name gives an
    // empty one.
    setModel(std::make_shared<KVQCustomListModel>(urlUnescape(listName).value_or(listName)));
    setTitleFromRoute(listName);
}

void KVQListController::setTitleFromRoute(const QString &fallback) {
    const MaybeText given = queryParam("title");
    setTitle(lf_hasText(given) ? *given : fallback);
}

void KVQListController::logMetricPageView() {
    const MaybeText listName = queryParam("listName");
    // Without a listName the title takes its place: a screen titled Speakers reports "Speakers {
    // listName:Speakers }".
    const QString page = formatText("%@ { listName:%@ }", title(), lf_hasText(listName) ? *listName : title());
    KVQMetricsManager::sharedInstance().pageView(page, KVQMetricsManager::dictionaryWithTitle(page, u"list_custom"_s));
}

QWidget *KVQListController::viewForHeader(TableView &table, int section) {
    return model()->themedHeader(table, section);
}

void KVQListController::willDisplayCell(TableView &, Cell *cell, IndexPath indexPath) {
    const auto item = model()->objectAtIndexPath<KVQListItem>(indexPath);
    // The colour is set for plain rows too, because a reused cell may still have the highlight of
    // an earlier row.
    const bool isEmphasized = item && item->isEmphasized;
    setBackgroundColorWithThemeKey(cell,
                                   isEmphasized ? themeKey::kSponsorHighlightBase : themeKey::kListItemBackgroundBase);
}

void KVQListController::didSelectRow(TableView &, IndexPath indexPath) {
    const KVQTableItemPtr item = model()->objectAtIndexPath(indexPath);
    if (!item || !item->intent)
        return;
    // A copy, so that the row's own intent does not collect another title with each tap, and the
    // queued block does not depend on the row.
    LFURLIntent intent = *item->intent;
    intent.appendTitle(item->text);
    // Later, since the route may lead back to this very screen and replace its rows.
    mainQueue().async(this, [intent]() mutable {
        intent.runActionWithPresenter(LFIntentPresenter());
        if (const MaybeText url = externalUrlOf(intent))
            KVQMetricsManager::sharedInstance().logMetricForExternalUrl(url, MetricContext::List);
    });
}

QWidget *KVQListController::loadView() {
    m_listView = new KVQListView;
    setTableView(m_listView->tableView());
    tableView()->setAccessibleName(u"list"_s);
    tableView()->setSeparatorColor(style::kSeparator);
    tableView()->setSeparatorInset(0);
    setBackgroundColorWithThemeKey(tableView(), themeKey::kListItemBackgroundBase, style::kBackground);
    return m_listView;
}

void KVQListController::viewDidLoad() {
    // KVQMultilevelListController overrides this without calling it and loads on appearance
    // instead, so that it can keep its rows.
    if (model())
        model()->loadData();
}

void KVQListController::viewWillAppear(bool animated) {
    KVQTableViewController::viewWillAppear(animated);
    logMetricPageView();
    setBannerActive(true);
}

void KVQListController::viewDidAppear(bool animated) {
    KVQTableViewController::viewDidAppear(animated);
    m_screenShotOptions.lf_setupScreenShotOptions(queryParams());
    m_screenShotOptions.lf_takeScreenShots();
}

void KVQListController::viewWillDisappear(bool animated) {
    KVQTableViewController::viewWillDisappear(animated);
    setBannerActive(false);
}

void KVQListController::setBannerActive(bool isActive) {
    // Subclasses that hide the banner still come through here by way of the appearance callbacks.
    KVQBannerView *banner = m_listView->bannerView();
    if (!banner)
        return;
    // A hidden banner must not count as seen.
    banner->setActive(isActive && !banner->isHidden());
    if (const auto context = KVQEventContextStore::current()) {
        if (isActive)
            context->bannerManager()->startBannerRotation();
        else
            context->bannerManager()->stopBannerRotation();
    }
}

} // namespace qh
