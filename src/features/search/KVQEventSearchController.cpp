/*
 * Shows the event search on a tiled background and puts the cursor in the search bar when the
 * screen appears or the side menu closes. The embedded search controller provides the search bar,
 * and its cancel signal leaves the screen through the navigator.
 */
#include "features/search/KVQEventSearchController.h"

#include "foundation/KVQFeatureFlags.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/SearchBar.h"
#include "lists/search/KVQSearchDisplayController.h"
#include "navigation/KVQNavigator.h"
#include "views/KVQTiledTextureView.h"

namespace qh {

namespace {

/// As the root there is nothing to go back to, so the side menu opens instead.
void leaveSearch() {
    KVQNavigator &navigator = KVQNavigator::sharedInstance();
    if (!navigator.popViewController(false) && KVQFeatureFlags::updatedSidebarEnabled())
        navigator.toggleSlidingView();
}

} // namespace

KVQEventSearchController::KVQEventSearchController()
    : m_searchController(std::make_shared<KVQSearchDisplayController>()) {
    setTitle(QuillhavenStrings::SearchPlaceholderTitle());
    m_searchController->cancelled.connect(this, leaveSearch);
}

void KVQEventSearchController::viewDidLoad() {
    fill(view(), KVQTiledTextureView::detailBackground());
    embedChild(m_searchController, view());
    if (const auto &sideMenu = KVQNavigator::sharedInstance().slidingViewController())
        sideMenu->didClose.connect(this, [this] { beginTyping(); });
}

void KVQEventSearchController::viewDidAppear(bool) {
    beginTyping();
}

void KVQEventSearchController::beginTyping() {
    // The side menu can also close while another screen is in front, and the search bar must not
    // take the keyboard then.
    if (isOnScreen())
        m_searchController->searchBar()->beginEditing();
}

} // namespace qh
