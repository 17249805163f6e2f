#pragma once

#include "features/activity_feed/FeedPorts.h"
#include "features/feed/KVQSocialContentModel.h"
#include "kit/scrolling/TableView.h"

#include <map>

namespace qh {

class ActivityIndicator;
class KVQSocialContentImager;
class LFSocialContentTableViewCell;

/// One feed of the event as a list of posts: pull to refresh, the next page at the end of the list, like, flag and
/// comment on each post, and an empty state when there is nothing to show.
class KVQSocialContentViewController : public SocialListController,
                                       public TableViewDataSource,
                                       public TableViewDelegate,
                                       public KVQSocialContentModelDelegate {
public:
    explicit KVQSocialContentViewController(std::shared_ptr<KVQSocialContentModel> model);
    /// "All Activity" or the user's own feed of the event.
    static std::shared_ptr<KVQSocialContentViewController> socialListForFeed(FeedType type,
                                                                             std::shared_ptr<Event> event);

    void loadLatestFeed() override;
    void loadSocialFeed();
    void loadAdditionalSocialFeed();

    KVQSocialContentModel &socialContentModel() { return *m_model; }
    TableView *tableView() const { return m_table; }
    void presentSocialContentCommentsForItemAtIndex(int row);

    int numberOfRows(TableView &, int) override { return m_model->rowCount(); }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    bool shouldSelectRow(TableView &, IndexPath) override { return false; }

    void socialContentModelDidLoadItems(const KVQSocialContentItem::List &items, bool replaced) override;
    void socialContentModelDidFailLoad(const MaybeError &error) override;
    void socialContentModelDidFailLoadNextPage(const MaybeError &error) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void presentLoadingActivityFooterView();
    void dismissLoadingActivityFooterView();
    void showEmptySetView();
    void removeEmptySetView();
    void refreshButtons(const void *item, bool like);
    void renderPhoto(LFSocialContentTableViewCell *cell, const KVQSocialContentItem::Ptr &item);

    std::shared_ptr<KVQSocialContentModel> m_model;
    TableView *m_table = nullptr;
    QPointer<QWidget> m_footer;
    bool m_hasLoaded = false;
    /// The post whose row was tapped last, until the feed has appeared again.
    KVQSocialContentItem::Ptr m_lastSelectedContentItem;
    std::map<QString, std::shared_ptr<KVQSocialContentImager>> m_imagers;
};

} // namespace qh
