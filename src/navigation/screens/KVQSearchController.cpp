/*
 * Turns a search bar's signals into dimming and into signals of its own. Editing makes the search
 * active and dims the screen; the end of editing lifts the dimming but leaves the search active
 * until it is cancelled or set inactive. The bar, the screen's controller and the dimming are held
 * weakly, so each is checked before use.
 */
#include "navigation/screens/KVQSearchController.h"

#include "kit/Cover.h"
#include "kit/controllers/ViewController.h"
#include "kit/controls/SearchBar.h"
#include "kit/gestures/Gesture.h"

namespace qh {

KVQSearchController::KVQSearchController(SearchBar *searchBar, ViewController *viewController)
    : m_searchBar(searchBar), m_viewController(viewController) {
    searchBar->beganEditing.connect(this, [this] {
        setActive(true);
        // On a second round of editing the search is still active and `setActive` returns early,
        // so the dimming has to be asked for here as well.
        presentDimmingView();
        m_searchBar->setShowsCancelButton(SearchBar::CancelButton::Always);
    });
    searchBar->endedEditing.connect(this, [this] {
        m_searchBar->setShowsCancelButton(SearchBar::CancelButton::Never);
        dismissDimmingView();
    });
    searchBar->searched.connect(this, [this](const QString &term) {
        m_searchBar->endEditing();
        didEnterSearchTerm.notify(term);
    });
    searchBar->cancelled.connect(this, [this] { cancelSearch(); });
    searchBar->textChanged.connect(this, [this](const QString &text) {
        if (text.isEmpty())
            didClearSearchTerm.notify();
    });
}

KVQSearchController::~KVQSearchController() {
    // The controller holds the dimming only weakly; without this it would stay over the screen.
    dismissDimmingView();
}

void KVQSearchController::setActive(bool isActive) {
    // The flag changes before the bar is told. Starting to edit can signal `beganEditing`, which
    // calls back into this method and must find the new state, or it would go round again.
    if (std::exchange(m_isActive, isActive) == isActive)
        return;
    if (m_searchBar)
        isActive ? m_searchBar->beginEditing() : m_searchBar->endEditing();
    isActive ? presentDimmingView() : dismissDimmingView();
    (isActive ? didBecomeActive : didBecomeInactive).notify();
}

void KVQSearchController::cancelSearch() {
    setActive(false);
    if (m_searchBar)
        m_searchBar->setText({});
    // Sent last, once the state and the text are reset, and also when no search was active.
    didCancelSearch.notify();
}

void KVQSearchController::presentDimmingView() {
    // Both `setActive` and `beganEditing` may ask for the dimming, so one already up is kept.
    if (m_dimmingView || !m_viewController || !m_searchBar)
        return;
    QWidget *screen = m_viewController->view();
    m_dimmingView = new View(style::faded(Qt::black, 0.5));
    m_dimmingView->setObjectName(u"attendee_search_dimming_view"_s);
    // A press must leave the focus in the field, or the dimming would be gone before the tap is over.
    m_dimmingView->setFocusProxy(m_searchBar->textField());
    m_dimmingView->setFocusPolicy(Qt::ClickFocus);
    (new TapGesture(m_dimmingView))->tapped.connect(this, [this] { cancelSearch(); });
    cover(screen, m_dimmingView);
    m_dimmingView->raise();

    // `raise` orders siblings only, so this climbs from the bar to its ancestor directly under the
    // screen and lifts that above the dimming. If the bar lies outside the screen, the climb ends
    // at null and nothing is raised.
    QWidget *barHolder = m_searchBar;
    while (barHolder && barHolder->parentWidget() != screen)
        barHolder = barHolder->parentWidget();
    if (barHolder)
        barHolder->raise();
}

void KVQSearchController::dismissDimmingView() {
    if (QWidget *dimming = std::exchange(m_dimmingView, nullptr)) {
        dimming->setFocusProxy(nullptr);
        dimming->hide();
        // A tap on this very view may be what led here, so it is hidden now and deleted later.
        dimming->deleteLater();
    }
}

} // namespace qh
