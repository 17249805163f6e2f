#pragma once

#include "lists/templates/KVQListController.h"

namespace qh {

class KVQMultilevelListModel;
class KVQSearchDisplayController;

/// One level of a template list: `kv://multilevelList/?listName=…&listLevel=…`, with a "title" if wanted and a key for
/// each of the level's variables. `kv://list` reuses one screen, which keeps its rows while the route stays the same.
class KVQMultilevelListController : public KVQListController {
public:
    void parseQueryParamsAndDoSetup() override;
    void logMetricPageView() override;
    void tableViewModelDidFinishLoad(KVQTableViewModel &model) override;
    bool goBack() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    /// Null when the route names no template.
    KVQMultilevelListModel *listModel() const;
    void setupModel();
    void showList();
    void didTapSearch();
    void endSearch();

    std::shared_ptr<KVQSearchDisplayController> m_searchController;
};

} // namespace qh
