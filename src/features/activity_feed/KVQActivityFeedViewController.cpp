/*
 * Stacks the slider of sessions over the list of posts that the factory port makes for the feed
 * type. The list tells the slider when its posts are shown, which ends the slider's search; if the
 * port makes no list, an empty view takes its place. The slider reloads at each appearance, the
 * posts only through refreshFeed.
 */
#include "features/activity_feed/KVQActivityFeedViewController.h"

#include "features/activity_feed/KVQContentSliderView.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "kit/Layout.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "views/EmptySetView.h"

#include <QPointer>

namespace qh {
namespace {

/// For a feed without a list of posts: the announcements are all there is to read.
QWidget *makeNoPostsView() {
    using namespace LFLocalizationAndAccessibilityManager;
    return new EmptySetView(ActivityFeedDisabledEmptySetTitle(), {}, Image::glyph(u"pulse"_s, 64),
                            ActivityFeedDisabledEmptySetButtonTitle(),
                            [] { notifications().post(kLFNotificationNameViewNotificationsTapped); });
}

} // namespace

KVQActivityFeedViewController::KVQActivityFeedViewController(FeedType type)
    : m_socialList(port<SocialListFactory>().makeSocialList(type)) {}

void KVQActivityFeedViewController::viewDidLoad() {
    setBackgroundColor(style::kGroupedBackground);
    m_slider = new KVQContentSliderView;
    auto *posts = new View;
    column({m_slider, grow(posts)}).into(view());
    if (m_socialList) {
        // The list sits in a shared pointer and may outlive the slider, a widget of this view.
        // QPointer turns null when the slider is deleted, so a late load then does nothing.
        m_socialList->setDidShowFeed([slider = QPointer(m_slider)] {
            if (slider)
                slider->endSearch();
        });
        embedChild(m_socialList, posts);
    } else
        fill(posts, makeNoPostsView());
}

void KVQActivityFeedViewController::viewWillAppear(bool) {
    m_slider->reload();
}

void KVQActivityFeedViewController::refreshFeed() {
    if (m_socialList)
        m_socialList->loadLatestFeed();
}

} // namespace qh
