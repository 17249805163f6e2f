#pragma once

#include "features/activity_feed/FeedPorts.h"

namespace qh {

class KVQContentSliderView;

/// One feed: the slider of the user's sessions, over the posts.
class KVQActivityFeedViewController : public ViewController {
public:
    explicit KVQActivityFeedViewController(FeedType type);

    /// Loads the latest posts.
    void refreshFeed();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<SocialListController> m_socialList;
    KVQContentSliderView *m_slider = nullptr;
};

} // namespace qh
