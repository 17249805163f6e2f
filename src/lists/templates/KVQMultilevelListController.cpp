/*
 * Shows one template level and keeps its screen across routes, replacing the model only when the
 * template or its variables differ. A new route fills the list at once if the screen is visible;
 * otherwise viewWillAppear does so through showList, which loads a model that wants rows and only
 * refreshes the bookmarks of one that has them. An open search is a child screen, and
 * m_searchController being set is what tells goBack and didTapSearch about it.
 */
#include "lists/templates/KVQMultilevelListController.h"

#include "database/KVQEntityMetadata.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/SearchBar.h"
#include "lists/search/KVQEventSearchModel.h"
#include "lists/search/KVQSearchDisplayController.h"
#include "lists/table_list/KVQListView.h"
#include "lists/templates/KVQMultilevelListModel.h"
#include "model/content/ListTemplate.h"
#include "navigation/screens/BarButtons.h"
#include "platform/Format.h"
#include "telemetry/KVQMetricsManager.h"
#include "telemetry/KVQProfiler.h"

namespace qh {

namespace {

// Begun in viewWillAppear and ended in viewDidAppear, so both must pass this same key.
const QString kAppearanceProfile = u"multilevel list viewwillappear"_s;

// Keeps only what the template names and the route fills with text. For the variables " day" and
// "room", the query day=2&room=&x=1 gives {day: 2}, so a change of x alone does not make
// setupModel build a new model.
Value::Object bindVariablesOf(const ListTemplate &listTemplate, const Value::Object &queryParams) {
    Value::Object variables;
    for (const QString &variable : listTemplate.bindVariableArray()) {
        const QString name = variable.trimmed();
        if (lf_isStringWithAnyText(queryParams[name]))
            variables.insert(name, queryParams[name]);
    }
    return variables;
}

} // namespace

KVQMultilevelListModel *KVQMultilevelListController::listModel() const {
    // The cast is unchecked: this controller's model must be a KVQMultilevelListModel or null.
    // setupModel sees to that, and the base class's setup, which makes another kind, is not
    // called.
    return static_cast<KVQMultilevelListModel *>(model().get());
}

void KVQMultilevelListController::parseQueryParamsAndDoSetup() {
    setupModel();
    // Must follow setupModel, since the fallback is the title of the new template.
    setTitleFromRoute(listModel() ? listModel()->title() : QString());
    if (isOnScreen())
        showList();
}

void KVQMultilevelListController::setupModel() {
    const int level = outside::clamped<int>(Value(queryParams()["listLevel"].toInteger()),
                                            std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
                          .value_or(0);
    const ListTemplate::Ptr listTemplate = ListTemplate::findByListName(queryParam("listName"), level);
    const Value::Object variables = listTemplate ? bindVariablesOf(*listTemplate, queryParams()) : Value::Object();
    // An equal template with equal variables keeps the model, and with it the rows, the scroll
    // position and an open search. When no template is found the test fails, so the old list does
    // go away.
    if (const KVQMultilevelListModel *shown = listModel()) {
        if (listTemplate && listTemplate->isEqual(shown->listTemplate()) && variables == shown->bindVariables())
            return;
    }

    // An open search was made for the old model's table, so it closes before the model changes.
    endSearch();
    reset();
    setModel(listTemplate ? std::make_shared<KVQMultilevelListModel>(listTemplate, variables) : nullptr);
    // The route may be parsed before loadView has made the table. On a reused screen, a new list
    // should not start at the old scroll position.
    if (tableView())
        tableView()->scrollToTop();
}

void KVQMultilevelListController::logMetricPageView() {
    const QString page = formatText("%@ { listName:%@,level:%@ }", title(), queryParam("listName"),
                                    queryParams()["listLevel"].toInteger());
    const QString table = listModel() ? listModel()->baseTableName() : QString();
    KVQMetricsManager::sharedInstance().pageView(
        page, KVQMetricsManager::dictionaryWithTitle(page, u"list_template"_s, table));
}

void KVQMultilevelListController::tableViewModelDidFinishLoad(KVQTableViewModel &model) {
    // A template whose script does not run also ends here with zero rows, just like a query that
    // finds nothing.
    if (model.rowCount() == 0)
        showNoResultsMessage({QuillhavenStrings::MissingContentString(), QString()});
    tableView()->reloadData();
}

bool KVQMultilevelListController::goBack() {
    // With a search open, going back only closes the search and stays on this screen.
    if (!m_searchController)
        return KVQListController::goBack();
    endSearch();
    return true;
}

void KVQMultilevelListController::viewDidLoad() {
    // The base version is left out on purpose, as it would load the rows before showList has
    // decided whether that is needed.
    listView()->hideBanner();
}

void KVQMultilevelListController::viewWillAppear(bool animated) {
    KVQProfiler_BeginProfileSection(kAppearanceProfile);
    KVQListController::viewWillAppear(animated);
    showList();
}

void KVQMultilevelListController::viewDidAppear(bool animated) {
    KVQListController::viewDidAppear(animated);
    KVQProfiler_EndProfileSection(kAppearanceProfile, KVQProfiler_Timestamp(),
                                  formatText("%@ rows", model() ? model()->rowCount() : 0));
}

void KVQMultilevelListController::showList() {
    KVQMultilevelListModel *list = listModel();
    const bool isSearchable = list && KVQEventSearchHelper::fetchValidTableNames().contains(list->baseTableName());
    // Set before the null check below, so that a route without a template, or with a table that
    // cannot be searched, clears the button of the route before it.
    navigationItem().setRightBarButtonItem(isSearchable ? searchButtonWithTarget(this, [this] { didTapSearch(); })
                                                        : nullptr);
    if (!list)
        return;
    if (list->shouldReload())
        list->loadData();
    else
        list->refreshBookmarks();
}

void KVQMultilevelListController::didTapSearch() {
    // A further tap while the search is open just returns to its field. The button is offered only
    // for a model with a searchable table, hence the unchecked listModel().
    if (!m_searchController) {
        const QString table = listModel()->baseTableName();
        m_searchController = std::make_shared<KVQSearchDisplayController>(table);
        embedChild(m_searchController, view());
        m_searchController->dimContent();
        m_searchController->searchBar()->setPlaceholder(
            formatText("Search All %@", KVQEntityMetadata::pluralDisplayNameForTableName(table).value_or(QString())));
        m_searchController->cancelled.connect(this, [this] { endSearch(); });
    }
    m_searchController->searchBar()->beginEditing();
}

void KVQMultilevelListController::endSearch() {
    // The member is emptied first, so a call made during the removal finds no search and does
    // nothing, while the local pointer keeps the controller alive until it is detached.
    if (const auto search = std::exchange(m_searchController, nullptr))
        search->removeFromParent();
}

} // namespace qh
