/*
 * Shows one feed of an event as a table of posts and keeps that table in step with its
 * KVQSocialContentModel. The load methods put up a spinner and ask the model; its answers come
 * back through the socialContentModelDid... methods, which change the rows and take the spinner
 * down. The model owns the rows, so the table is told of a change after the model has made it.
 * Handlers on cells and comment threads hold a post weakly and look its row up when they run,
 * because a reload may have moved or dropped it meanwhile.
 */
#include "features/feed/KVQSocialContentViewController.h"

#include "database/DatabaseContexts.h"
#include "database/KVQEntityMetadata.h"
#include "detail/actions/AttendeeActions.h"
#include "features/feed/KVQSocialContentActions.h"
#include "features/feed/LFSocialContentCommentsViewController.h"
#include "features/feed/LFSocialContentTableViewCell.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "kit/Layout.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/ImageView.h"
#include "kit/scrolling/RefreshControl.h"
#include "model/RecordProtocols.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/routes/Routes.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/feed/KVQSocialContentImager.h"
#include "theme/KVQThemeEngine.h"
#include "theme/images/Images.h"
#include "theme/images/KVQAvatarImageFactory.h"
#include "views/EmptySetView.h"

namespace qh {
namespace {

constexpr int kFooterHeight = 64;

} // namespace

KVQSocialContentViewController::KVQSocialContentViewController(std::shared_ptr<KVQSocialContentModel> model)
    : m_model(std::move(model)) {
    m_model->delegate = this;
    // The sender of either notice is the post itself, which refreshButtons finds by its address;
    // the flag passed along picks the like button (true) or the flag button (false).
    notifications().observe(kKVQSocialContentTableViewLikeButtonNeedsRefresh, this,
                            [this](const Notice &notice) { refreshButtons(notice.sender, true); });
    notifications().observe(kKVQSocialContentTableViewFlagButtonNeedsRefresh, this,
                            [this](const Notice &notice) { refreshButtons(notice.sender, false); });
    // Also while another screen covers the feed: its view is still in the screen that holds it.
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this, [this](const Notice &) {
        // A feed whose view has not been loaded can skip this, since its first viewWillAppear
        // loads it anyway.
        if (isViewLoaded() && view()->parentWidget())
            loadSocialFeed();
    });
}

std::shared_ptr<KVQSocialContentViewController>
KVQSocialContentViewController::socialListForFeed(FeedType type, std::shared_ptr<Event> event) {
    // Every type other than AllActivity gets the plain model.
    if (type == FeedType::AllActivity)
        return std::make_shared<KVQSocialContentViewController>(
            std::make_shared<KVQSocialContentUnfilteredModel>(std::move(event)));
    return std::make_shared<KVQSocialContentViewController>(std::make_shared<KVQSocialContentModel>(std::move(event)));
}

// The table exists from here on. The model can be asked to load, and can answer, before that,
// which is why the load methods and most delegate methods check m_table first.
void KVQSocialContentViewController::viewDidLoad() {
    m_table = new TableView(TableView::Style::Plain);
    m_table->setObjectName(u"socialContentTable"_s);
    m_table->setBackgroundColor(style::kBackground);
    m_table->setSeparatorColor(style::kClear);
    m_table->setEstimatedRowHeight(420);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    fill(view(), m_table);
    // Without a themed colour the refresh control keeps its own.
    if (const auto tint = KVQThemeEngine::sharedInstance().fetchThemeableColorForKey(u"list_section_header_text"_s))
        m_table->refreshControl()->setColor(*tint);
    m_table->refreshControl()->triggered.connect(this, [this] { loadLatestFeed(); });
    m_table->didScroll.connect(this, [this] {
        if (m_table->distanceToBottom() <= 0)
            loadAdditionalSocialFeed();
    });
}

// m_hasLoaded limits the automatic load to the first appearance; later ones leave the list to pull
// to refresh, scrolling and the notifications.
void KVQSocialContentViewController::viewWillAppear(bool) {
    // Back from what a post opened, the rows are only drawn again.
    if (m_lastSelectedContentItem) {
        // The remembered post is left in place here, as viewDidAppear runs afterwards and still
        // needs it for scrolling.
        m_table->reloadData();
    } else if (!m_hasLoaded) {
        m_hasLoaded = true;
        loadSocialFeed();
    }
}

void KVQSocialContentViewController::viewDidAppear(bool) {
    // Taking the post out clears it in the same step, so the next appearance neither redraws nor
    // scrolls on its account.
    const KVQSocialContentItem::Ptr item = std::exchange(m_lastSelectedContentItem, nullptr);
    // The row is looked up afresh, since a user update can reload the feed while another screen
    // covers it. A post that has left the list gives no row, and nothing scrolls.
    const std::optional<int> row = item ? m_model->indexOfSocialContentItem(*item) : std::nullopt;
    // Centres the post if its row is on screen already; otherwise the list stays where the user
    // left it.
    if (row && m_table->visibleIndexPaths().contains(IndexPath{0, *row}))
        m_table->scrollToItem({0, *row}, ScrollPosition::Center, false);
}

void KVQSocialContentViewController::loadSocialFeed() {
    presentLoadingActivityFooterView();
    m_model->reload();
}

// Reloads the same list as loadSocialFeed, but shows the pull-down control instead of the footer
// spinner. A pull has started that control already, while a call from elsewhere has not, hence the
// check. Before the view is loaded just the model reloads.
void KVQSocialContentViewController::loadLatestFeed() {
    if (m_table && !m_table->refreshControl()->isRefreshing())
        m_table->refreshControl()->beginRefreshing();
    m_model->reload();
}

void KVQSocialContentViewController::loadAdditionalSocialFeed() {
    // Checked before the footer goes up, because it comes down again only when the model answers.
    if (!m_model->hasNextPage())
        return;
    presentLoadingActivityFooterView();
    // The spinner comes into sight under the last post.
    if (m_table)
        m_table->scrollToBottom(true);
    m_model->loadNextPage();
}

void KVQSocialContentViewController::presentLoadingActivityFooterView() {
    // One footer at a time. m_footer is a QPointer and turns null by itself when the footer widget
    // is destroyed, so dismissLoadingActivityFooterView has no need to clear it.
    if (!m_table || m_footer)
        return;
    auto *footer = new View;
    footer->setFixedHeight(kFooterHeight);
    auto *spinner = new ActivityIndicator;
    pin(footer, spinner, Qt::AlignCenter);
    spinner->startAnimating();
    m_table->setTableFooterView(footer);
    m_footer = footer;
}

void KVQSocialContentViewController::dismissLoadingActivityFooterView() {
    if (m_table && m_footer)
        m_table->setTableFooterView(nullptr);
}

// Chooses between two empty states: sharing switched off, with a button that leads to
// notifications, and sharing on but nothing to show, with a button that starts a post.
void KVQSocialContentViewController::showEmptySetView() {
    using namespace LFLocalizationAndAccessibilityManager;
    const std::shared_ptr<Event> &event = m_model->event();
    // A feed without an event counts as one with sharing off.
    const bool sharing = event && event->eventSharingLevel() != SharingLevel::Off;
    const Image image = lf_bundleImageNamed(u"empty-set-views/icon_activity_feed.png"_s);
    if (!sharing) {
        m_table->setBackgroundView(
            new EmptySetView(ActivityFeedDisabledEmptySetTitle(), ActivityFeedDisabledEmptySetBody(), image,
                             ActivityFeedDisabledEmptySetButtonTitle(),
                             [] { notifications().post(kLFNotificationNameViewNotificationsTapped); }));
        return;
    }
    // The button goes with the request, so that the screen that posts can hold it while it asks the user to log in.
    const auto button = std::make_shared<const void *>(nullptr);
    auto *empty = new EmptySetView(
        ActivityFeedEmptySetTitle(), ActivityFeedEmptySetBody(), image, ActivityFeedEmptySetButtonTitle(),
        [button] { notifications().post(kLFNotificationNameCreateSocialShareTapped, {}, *button); });
    *button = empty->button();
    m_table->setBackgroundView(empty);
}

void KVQSocialContentViewController::removeEmptySetView() {
    m_table->setBackgroundView(nullptr);
}

// Expects the model to have taken the items in already: they are its last rows. With 30 rows in
// the model and 10 new items, rows 20 to 29 are inserted and the others stay untouched.
void KVQSocialContentViewController::socialContentModelDidLoadItems(const KVQSocialContentItem::List &items,
                                                                    bool replaced) {
    if (!m_table)
        return;
    removeEmptySetView();
    // If the items make up the whole list there is nothing to keep, so a full reload does, as it
    // does for a replaced list.
    if (replaced || m_model->rowCount() == items.size()) {
        m_table->reloadData();
    } else {
        Changeset changes;
        for (int row = m_model->rowCount() - int(items.size()); row < m_model->rowCount(); ++row)
            changes.addedIndexPaths.append(IndexPath{0, row});
        m_table->applyChanges(changes, false);
    }
    // The load may have been started with the footer spinner or the refresh control, so both are
    // ended whichever it was.
    dismissLoadingActivityFooterView();
    m_table->refreshControl()->endRefreshing();
    didShowFeed();
}

// The error is not looked at: any failed load ends in the empty state that fits the event. The
// rows are read again from the model first, and didShowFeed is reported as after a successful
// load.
void KVQSocialContentViewController::socialContentModelDidFailLoad(const MaybeError &) {
    if (!m_table)
        return;
    dismissLoadingActivityFooterView();
    m_table->refreshControl()->endRefreshing();
    m_table->reloadData();
    showEmptySetView();
    didShowFeed();
}

// The posts already listed stay, and just the spinner goes. The table is not checked here because
// the dismissing method does so itself.
void KVQSocialContentViewController::socialContentModelDidFailLoadNextPage(const MaybeError &) {
    dismissLoadingActivityFooterView();
}

Cell *KVQSocialContentViewController::cellForRow(TableView &table, IndexPath indexPath) {
    const KVQSocialContentItem::Ptr item = m_model->socialContentItemAtIndex(indexPath.row);
    auto *cell = table.dequeue<LFSocialContentTableViewCell>();
    // The table must be given a cell in any case, so a row for which the model has no post gets an
    // unconfigured one.
    if (!item)
        return cell;
    cell->configure(*item, KVQSocialContentActions::sourceDescription(*item, m_model->event()),
                    KVQFeatureFlags::activityFeedCommentsEnabled());
    KVQAvatarImageFactory::loadAvatar(cell->avatarView, item->avatarURL(), {40, 40});
    cell->updateView();
    // Held weakly, so that the handlers on a cell do not keep a post alive after the model has
    // dropped it.
    const std::weak_ptr<KVQSocialContentItem> weakItem = item;
    // This connection and those below are tied to untilReuse: a cell is recycled for other posts,
    // and handlers left over from an earlier one would act on the wrong post.
    cell->likeButtonTapped.connect(cell->untilReuse(), [this, weakItem] {
        KVQSocialContentActions::likeButtonTapped(weakItem.lock(), m_model->event());
    });
    cell->flagButtonTapped.connect(cell->untilReuse(), [this, weakItem] {
        KVQSocialContentActions::flagButtonTapped(weakItem.lock(), m_model->event(), view());
    });
    // Looks the row up at the tap instead of capturing indexPath.row, which goes stale once rows
    // above are added or removed. A post no longer listed is passed as -1.
    cell->commentButtonTapped.connect(cell->untilReuse(), [this, weakItem] {
        if (const auto item = weakItem.lock())
            presentSocialContentCommentsForItemAtIndex(m_model->indexOfSocialContentItem(*item).value_or(-1));
    });
    // These handlers just note the post, and only when shouldHandleTap accepts the tap;
    // viewWillAppear and viewDidAppear use the note when the feed comes back.
    for (Signal<> *part : {&cell->photoTapped, &cell->authorTapped, &cell->bodyTapped}) {
        part->connect(cell->untilReuse(), [this, weakItem] {
            if (const auto item = weakItem.lock(); item && KVQSocialContentActions::shouldHandleTap(*item))
                m_lastSelectedContentItem = item;
        });
    }
    KVQSocialContentActions::connectTaps(*cell, weakItem, m_model->event(), *this);
    if (item->hasPhoto())
        renderPhoto(cell, item);
    return cell;
}

void KVQSocialContentViewController::renderPhoto(LFSocialContentTableViewCell *cell,
                                                 const KVQSocialContentItem::Ptr &item) {
    // One imager is kept per share ID for as long as this controller lives. The lookup inserts a
    // null entry for a new ID, and as this is a reference, the assignment below fills the entry in
    // the map.
    auto &imager = m_imagers[item->shareID()];
    if (!imager)
        imager = KVQSocialContentImager::imagerWithImageURL(item->imageURL(), item->objectID(),
                                                            KVQSocialContentImager::defaultCacheFolder());
    // The list draws the small copy; the photo goes only where the cell still shows that post. The row is as wide as
    // the table, also before the cell has been laid out.
    const QSize size = LFSocialContentTableViewCell::photoSizeForWidth(m_table->width());
    // The image may arrive late. The QPointer covers a cell destroyed by then, and owner a cell
    // that has been given to another post.
    imager->previewImageOfSize(size, [cell = QPointer(cell), owner = cell->untilReuse()](const QImage &image) {
        if (cell && owner.isAlive() && !image.isNull())
            cell->setPhoto(image);
    });
}

// Updates the one button in place, without reloading the row. The sender is compared by address
// and never dereferenced, so a sender that is not a post of this feed simply matches nothing.
void KVQSocialContentViewController::refreshButtons(const void *sender, bool like) {
    if (!m_table)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const KVQSocialContentItem::Ptr item = m_model->socialContentItemAtIndex(row);
        if (item.get() != sender)
            continue;
        // A row that is off screen has no cell to update; cellForRow reads the post's state when
        // the row is next shown.
        if (auto *cell = dynamic_cast<LFSocialContentTableViewCell *>(m_table->cellAt(IndexPath{0, row}))) {
            if (like)
                cell->updateLikeButton(*item);
            else
                cell->updateFlagButton(*item);
        }
        return;
    }
}

void KVQSocialContentViewController::presentSocialContentCommentsForItemAtIndex(int row) {
    const KVQSocialContentItem::Ptr item = m_model->socialContentItemAtIndex(row);
    if (!item)
        return;
    auto comments = std::make_shared<LFSocialContentCommentsViewController>(item, m_model->event());
    const std::weak_ptr<KVQSocialContentItem> weakItem = item;
    // The feed may reload beneath the open thread, so the row is worked out at each change of the
    // total.
    comments->didChangeCommentsTotal.connect(this, [this, weakItem] {
        const auto item = weakItem.lock();
        const std::optional<int> row = item ? m_model->indexOfSocialContentItem(*item) : std::nullopt;
        if (!row)
            return;
        if (auto *cell = dynamic_cast<LFSocialContentTableViewCell *>(m_table->cellAt(IndexPath{0, *row})))
            cell->setTotalComments(item->commentsTotalComments());
    });
    // The thread is captured weakly because this handler is stored in the thread's own signal: a
    // shared pointer to itself there would keep the screen alive for good.
    comments->didFailToPostCommentToRemovedPost.connect(this, [this, weakItem, thread = std::weak_ptr(comments)] {
        const auto item = weakItem.lock();
        if (const std::optional<int> row = item ? m_model->indexOfSocialContentItem(*item) : std::nullopt) {
            // The model drops the post before the table hears of it, since numberOfRows reads the
            // model and must agree with the change being applied.
            m_model->removeItemAtIndex(*row);
            Changeset changes;
            changes.removedIndexPaths = {IndexPath{0, *row}};
            m_table->applyChanges(changes);
        }
        // The thread's screen goes, unless the user has opened another over it meanwhile.
        KVQNavigator &navigator = KVQNavigator::sharedInstance();
        if (const auto shown = thread.lock(); shown && navigator.topViewController() == shown)
            navigator.popViewController();
    });
    KVQNavigator::sharedInstance().pushViewController(comments);
}

} // namespace qh
