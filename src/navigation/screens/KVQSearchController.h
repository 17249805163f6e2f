#pragma once

#include "platform/Signal.h"

#include <QPointer>

class QWidget;

namespace qh {

class SearchBar;
class ViewController;

/// Dims a screen while the user types into its search bar, and tells what the user did. It does not search.
class KVQSearchController : public MainThreadObject {
public:
    KVQSearchController(SearchBar *searchBar, ViewController *viewController);
    ~KVQSearchController();

    /// A search stays active after the editing has ended, until it is cancelled.
    bool isActive() const { return m_isActive; }
    void setActive(bool isActive);
    void cancelSearch();

    Signal<> didBecomeActive;
    Signal<> didBecomeInactive;
    /// By the Cancel button, or a tap on the dimmed screen.
    Signal<> didCancelSearch;
    Signal<QString> didEnterSearchTerm;
    Signal<> didClearSearchTerm;

private:
    void presentDimmingView();
    void dismissDimmingView();

    QPointer<SearchBar> m_searchBar;
    QPointer<ViewController> m_viewController;
    QPointer<QWidget> m_dimmingView;
    bool m_isActive = false;
};

} // namespace qh
