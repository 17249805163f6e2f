/*
 * Joins a search bar to the search model and shows either a backdrop or the table of hits beneath
 * it. Each change of the text goes through showResultsFor, which searches, reloads the table and
 * swaps the two. The views exist only after loadView, so searchBar and dimContent ask for view()
 * first.
 */
#include "lists/search/KVQSearchDisplayController.h"

#include "foundation/texts/Localization.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/UrlText.h"
#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "kit/controls/SearchBar.h"
#include "kit/gestures/Gesture.h"
#include "navigation/routes/Routes.h"
#include "platform/Format.h"

namespace qh {

namespace {

// Black at an alpha of 80 out of 255, a little under a third.
constexpr QColor kDimming{0, 0, 0, 0x50};
constexpr int kNoResultsTop = 72;

} // namespace

SearchBar *KVQSearchDisplayController::searchBar() {
    view();
    return m_searchBar;
}

void KVQSearchDisplayController::dimContent() {
    view();
    m_backdrop->setBackgroundColor(kDimming);
    (new TapGesture(m_backdrop))->tapped.connect(this, [this] { cancelled.notify(); });
}

QWidget *KVQSearchDisplayController::loadView() {
    m_searchBar = new SearchBar(QuillhavenStrings::SearchPlaceholderTitle());
    m_searchBar->setObjectName(u"search_bar"_s);
    m_searchBar->setFixedHeight(SearchBar::kCompactHeight);
    m_searchBar->setBackgroundColor(style::kBackground);
    m_searchBar->setHairlines(Qt::BottomEdge);
    m_searchBar->setShowsCancelButton(SearchBar::CancelButton::Always);
    m_searchBar->textChanged.connect(this, [this](const QString &text) { showResultsFor(text); });
    m_searchBar->cancelled.connect(this, [this] {
        showResultsFor({});
        cancelled.notify();
    });

    m_noResults = new Label(localizedString(u"No Results"_s), style::mediumFont(18), style::kPlaceholder);
    m_noResults->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noResults->setContentsMargins(0, kNoResultsTop, 0, 0);
    m_results = new TableView;
    m_results->setDataSource(&m_model);
    m_results->setDelegate(this);
    m_results->setBackgroundView(m_noResults);
    m_backdrop = new View;

    auto *content = new View;
    // Both growing views share the column, and one of them is hidden at a time, so the other takes
    // all the room below the bar.
    column({m_searchBar, grow(m_backdrop), grow(m_results)}).into(content);
    m_results->hide();
    return content;
}

void KVQSearchDisplayController::showResultsFor(const QString &text) {
    m_model.searchFor(text, m_filterTable);
    m_results->reloadData();
    m_results->scrollToTop();
    m_results->setVisible(!text.isEmpty());
    m_backdrop->setVisible(text.isEmpty());
    // The label is the table's background, so it stays unseen while an empty text hides the table.
    m_noResults->setVisible(m_model.rowCount() == 0);
}

void KVQSearchDisplayController::didSelectRow(TableView &, IndexPath indexPath) {
    const auto hit = m_model.objectAtIndexPath<SearchHit>(indexPath);
    // A hit whose record is gone opens nothing. Both values are escaped, as an & inside an oid
    // would otherwise begin another parameter.
    if (hit && hit->loadEntity())
        KVQOpenUrl(formatText("%@/?tableName=%@&oid=%@", KVURLDetail, urlEscape(hit->tableName), urlEscape(hit->oid)));
}

} // namespace qh
