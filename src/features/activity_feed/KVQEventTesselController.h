#pragma once

#include "features/activity_feed/FeedPorts.h"
#include "navigation/screens/KVQViewController.h"
#include "platform/Timer.h"

namespace qh {

class KVQActivityFeedViewController;
class KVQSegmentedControlHeader;

/// The event's social hub, `kv://eventTessel`: the user's feed, everybody's, and the announcements. Each time it
/// appears it shows the route's "fragment", or else where the user left it.
class KVQEventTesselController : public KVQViewController, public KVQAcceptsQueryParams {
public:
    KVQEventTesselController();

    bool isRootController() const override { return true; }
    bool hideNavigationBarShadow() const override { return true; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    enum Segment { MyFeed, AllActivity, Notifications, SegmentCount };

    /// Nothing when the stored choice is no segment.
    std::optional<Segment> segmentToShow() const;
    void selectSegment(Segment segment);
    void showChild(const ViewControllerPtr &child);
    void updateUnreadNotificationsCount();

    bool shouldShowGeneralPostButton() const;
    /// The sender is the button that asked: it is disabled while a sign-in prompt is up. The choice of post stands
    /// beside the bar's button on a tablet, and in the middle when another button asked.
    using SenderEnabling = std::function<void(bool isEnabled)>;
    void didRequestAddGeneralPost(const SenderEnabling &setSenderEnabled, bool isFromBar);
    void promptToLogIn(const SenderEnabling &setSenderEnabled);
    void compose(FeedComposer::PostType type);
    void didFinishShare();
    void showToast(const QString &text);

    std::shared_ptr<Event> m_event;
    std::shared_ptr<KVQActivityFeedViewController> m_myFeed;
    std::shared_ptr<KVQActivityFeedViewController> m_allActivity;
    ViewControllerPtr m_notifications;
    ViewControllerPtr m_selected;
    KVQSegmentedControlHeader *m_header = nullptr;
    QWidget *m_content = nullptr;
    BarButtonItemPtr m_postButton;
    bool m_isPromptingToLogIn = false;
    /// Runs from the start of a post, and says so if that takes a while.
    Timer m_slowPost;
};

} // namespace qh
