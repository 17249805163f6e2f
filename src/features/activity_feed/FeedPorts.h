#pragma once

#include "kit/controllers/ViewController.h"
#include "model/event/GameActions.h"
#include "platform/Dispatch.h"
#include "platform/Text.h"

namespace qh {

// Posted by an empty list of posts, when its button is tapped.
inline const QString kLFNotificationNameCreateSocialShareTapped = u"lf_social_content_create_social_share_tapped"_s;
inline const QString kLFNotificationNameViewNotificationsTapped = u"lf_social_content_view_notifications_tapped"_s;

enum class FeedType { AllActivity, MyFeed };

/// The posts of one feed.
class SocialListController : public ViewController {
public:
    virtual void loadLatestFeed() = 0;

    /// Called each time the list has shown what a load found: posts, or that there are none.
    void setDidShowFeed(Job job) { m_didShowFeed = std::move(job); }

protected:
    void didShowFeed() const {
        if (m_didShowFeed)
            m_didShowFeed();
    }

private:
    Job m_didShowFeed;
};

/// Port: makes the lists of posts.
struct SocialListFactory {
    virtual ~SocialListFactory() = default;
    virtual std::shared_ptr<SocialListController> makeSocialList(FeedType) { return nullptr; }
};

/// Port: lets the user write a post, or take a photo for one. It presents and dismisses its own screens.
struct FeedComposer {
    enum class PostType { Text, Photo };
    /// Each may be called on any thread.
    struct Progress {
        Job didStartShare;
        Job didFinishShare;
        std::function<void(const QList<GameTrigger> &)> didAwardGameProgress;
    };

    virtual ~FeedComposer() = default;
    virtual bool canCompose() { return false; }
    virtual void compose(PostType, ViewController & /*presenter*/, Progress) {}
};

} // namespace qh
