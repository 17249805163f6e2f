/*
 * Declares a screen that embeds a search controller, opens without animation and lets the user
 * type as soon as it is on show.
 */
#pragma once

#include "navigation/screens/KVQViewController.h"

namespace qh {

class KVQSearchDisplayController;

/// The search of the whole event, `kv://fullTextSearch`.
class KVQEventSearchController : public KVQViewController {
public:
    KVQEventSearchController();

    bool shouldAnimatePresentation() const override { return false; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void beginTyping();

    std::shared_ptr<KVQSearchDisplayController> m_searchController;
};

} // namespace qh
