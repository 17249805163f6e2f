/*
 * Shows one post with its comment thread in a table, and below it a bar for writing a new comment.
 * The model holds the rows and answers each load or post with a changeset, which the completions
 * here apply to the table, whose row count comes straight from the model. Once loaded, row 0 is
 * the post and row 1 is "View Previous" while older comments remain, and several methods rely on
 * these positions. Loading and posting check the connection first, and failed replies meet in one
 * handler that picks the alert.
 */
#include "features/feed/LFSocialContentCommentsViewController.h"

#include "database/DatabaseContexts.h"
#include "detail/actions/AttendeeActions.h"
#include "features/feed/KVQSocialContentActions.h"
#include "features/feed/LFSocialContentCommentViews.h"
#include "features/feed/LFSocialContentTableViewCell.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/TextView.h"
#include "kit/overlays/Alert.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/routes/Routes.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/Timer.h"
#include "platform/http/Reachability.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/Stylesheet.h"
#include "theme/images/KVQAvatarImageFactory.h"
#include "views/EmptySetView.h"
#include "views/FeedButtons.h"
#include "views/KVQToastView.h"

namespace qh {
namespace {

/// How long after the first page arrives the list scrolls to its newest comment.
constexpr Seconds kScrollToBottomDelay{0.25};

} // namespace

// The post is moved into the model, so from here on it is read through `m_model.contentItem()`.
// The event is shared by both, since the taps handled here need it as well.
LFSocialContentCommentsViewController::LFSocialContentCommentsViewController(KVQSocialContentItem::Ptr item,
                                                                             std::shared_ptr<Event> event)
    : m_event(event), m_model(std::move(item), event) {
    setTitle(QuillhavenStrings::SocialContentCommentsTitle());
    // The sender is compared by address, so only a notice about this very item object touches the
    // button. `m_table` is null until `viewDidLoad`, and the cast gives null when row 0 has no
    // post cell at the moment, so an early notice or a post out of view is passed over.
    notifications().observe(kKVQSocialContentTableViewLikeButtonNeedsRefresh, this, [this](const Notice &notice) {
        if (notice.sender == m_model.contentItem().get() && m_table)
            if (auto *cell = dynamic_cast<LFSocialContentTableViewCell *>(m_table->cellAt({0, 0})))
                cell->updateLikeButton(*m_model.contentItem());
    });
    notifications().observe(kKVQSocialContentTableViewFlagButtonNeedsRefresh, this, [this](const Notice &notice) {
        if (notice.sender == m_model.contentItem().get() && m_table)
            if (auto *cell = dynamic_cast<LFSocialContentTableViewCell *>(m_table->cellAt({0, 0})))
                cell->updateFlagButton(*m_model.contentItem());
    });
    // Acts only when nobody is signed in any more; an update that arrives while a user is signed
    // in leaves a half-written comment alone.
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this, [this](const Notice &) {
        if (m_submissionView && !KVQIsAuthenticatedUser())
            m_submissionView->reset();
    });
}

// The table and the bar must both exist before `loadFirstPage` runs, because without a connection
// it sets the table's background and hides the bar at once.
void LFSocialContentCommentsViewController::viewDidLoad() {
    setBackgroundColor(style::kBackground);
    m_table = new TableView(TableView::Style::Plain);
    m_table->setObjectName(u"commentsTable"_s);
    m_table->setSeparatorColor(style::kClear);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_submissionView = new LFTextSubmissionView;
    // The answer of `requireSignIn` decides whether the bar lets the user start typing.
    m_submissionView->shouldAllowEditing = [] { return KVQSocialContentActions::requireSignIn(); };
    m_submissionView->didBeginEditing.connect(this, [this] { scrollToBottom(true); });
    m_submissionView->didSubmitText = [this](const QString &text, std::function<void(bool)> completion) {
        submit(text, std::move(completion));
    };
    column({grow(m_table), m_submissionView}).into(view());
    loadFirstPage();
}

void LFSocialContentCommentsViewController::viewDidAppear(bool) {
    KVQMetricsManager::sharedInstance().pageView(
        title(),
        {{u"title"_s, title()}, {u"entity_table_name"_s, u"feed_items"_s}, {u"entity_oid"_s, postIdentifier()}});
}

QString LFSocialContentCommentsViewController::postIdentifier() const {
    const KVQSocialContentItem::Ptr &item = m_model.contentItem();
    return item ? item->uniqueIdentifier() : QString();
}

void LFSocialContentCommentsViewController::viewWillDisappear(bool) {
    removeOfflineView();
}

void LFSocialContentCommentsViewController::loadFirstPage() {
    // Without a connection no request is made, and the offline view takes the place of the rows.
    if (!Reachability::isOnline()) {
        showOfflineView();
        return;
    }
    // The changeset is applied even when the reply carries an error: `numberOfRows` reads the
    // model directly, so a row the model has changed must be made known to the table. The error
    // handler gets an empty text because there is no draft to give back.
    m_model.loadCommentsIndex(guarded(this, [this](const Changeset &changes, const HttpReply &reply) {
        m_table->applyChanges(changes);
        if (reply.error)
            handleFailureResponse(reply, {});
        // The rows have moved in by then.
        callAfter(kScrollToBottomDelay, this, [this] { scrollToBottom(true); });
    }));
}

void LFSocialContentCommentsViewController::showOfflineView() {
    using namespace LFLocalizationAndAccessibilityManager;
    m_table->setBackgroundView(new EmptySetView(ActivityFeedCommentingOfflineTitle(),
                                                ActivityFeedCommentingOfflineMessage(), lf_noConnection()));
    // With the bar hidden, no comment can be started from the offline view. `removeOfflineView`
    // brings the bar back.
    m_submissionView->hide();
}

void LFSocialContentCommentsViewController::removeOfflineView() {
    // The table and the bar are created together in `viewDidLoad`, so this one check covers both
    // pointers.
    if (!m_table)
        return;
    m_table->setBackgroundView(nullptr);
    m_submissionView->show();
}

// The count takes in the post and "View Previous" as well as the comments, so the target is simply
// the last row: with 5 rows it is row 4. An empty model is skipped, as it would give row -1.
void LFSocialContentCommentsViewController::scrollToBottom(bool animated) {
    if (m_model.numberOfCommentItems() > 0)
        m_table->scrollToItem({0, m_model.numberOfCommentItems() - 1}, ScrollPosition::End, animated);
}

Cell *LFSocialContentCommentsViewController::cellForRow(TableView &table, IndexPath indexPath) {
    const auto row = m_model.commentItemAtIndex(indexPath.row);
    // An index the model has no row for still gets a cell, an unconfigured one, rather than a null
    // pointer.
    if (!row)
        return table.dequeue<LFSocialContentCommentTableViewCell>();
    switch (row->kind) {
    case LFSocialContentCommentsModel::Row::Kind::Post: {
        // A copy of the shared pointer, so that the tap handlers below keep the post alive for as
        // long as they are connected.
        const KVQSocialContentItem::Ptr item = m_model.contentItem();
        auto *cell = table.dequeue<LFSocialContentTableViewCell>();
        cell->setShowsAsThreadHead(true);
        cell->configure(*item, KVQSocialContentActions::sourceDescription(*item, m_event),
                        KVQFeatureFlags::activityFeedCommentsEnabled());
        KVQAvatarImageFactory::loadAvatar(cell->avatarView, item->avatarURL(), {40, 40});
        // `configure` has hidden the avatar if the cell had no image then, so visibility is worked
        // out again in case `loadAvatar` has set one by now.
        cell->updateView();
        // The connection lasts only until the cell is reused. Without that limit, a cell taken
        // over by another row would go on acting on this post too.
        cell->likeButtonTapped.connect(cell->untilReuse(),
                                       [this, item] { KVQSocialContentActions::likeButtonTapped(item, m_event); });
        cell->flagButtonTapped.connect(
            cell->untilReuse(), [this, item] { KVQSocialContentActions::flagButtonTapped(item, m_event, view()); });
        KVQSocialContentActions::connectTaps(*cell, item, m_event, *this);
        return cell;
    }
    case LFSocialContentCommentsModel::Row::Kind::ViewPrevious:
        return table.dequeue<LFSocialContentViewPreviousTableViewCell>();
    case LFSocialContentCommentsModel::Row::Kind::Comment: {
        auto *cell = table.dequeue<LFSocialContentCommentTableViewCell>();
        const LFSocialContentCommentItem::Ptr comment = row->comment;
        cell->configure(*comment);
        cell->nameTapped.connect(cell->untilReuse(), [this, comment] { openCommenter(*comment); });
        // The handler shares ownership of the comment but holds the cell weakly, since the answer
        // may come after the cell is destroyed.
        cell->flagTapped.connect(cell->untilReuse(), [this, comment, cell = QPointer(cell)] {
            logDebug("Comment Flag Tapped!");
            // The URL and the flag state are read at the tap and not when the row was built, so a
            // later tap starts from the state that the last answer stored.
            KVQSocialContentActions::toggleFlag(
                comment->flagUrl(), comment->flagIncludesYou(), m_event, view(),
                [comment, cell, owner = cell->untilReuse()](bool flagged) {
                    // The comment is updated whatever has become of the cell, so the answer is
                    // kept even when no button is left to show it.
                    comment->updateFlagIncludesYouForLocalCache(flagged);
                    // A row that shows another comment by now keeps its flag.
                    if (cell && owner.isAlive())
                        cell->flagButton->setSelected(flagged);
                },
                [](const Error &error) { logError("Error flagging comment: %@", error.description()); });
        });
        return cell;
    }
    }
    return nullptr;
}

// Only "View Previous" has a fixed height; for the other rows no value is given and the table
// finds the height itself.
std::optional<int> LFSocialContentCommentsViewController::heightForRow(TableView &, IndexPath indexPath) {
    const auto row = m_model.commentItemAtIndex(indexPath.row);
    if (row && row->kind == LFSocialContentCommentsModel::Row::Kind::ViewPrevious)
        return LFSocialContentViewPreviousTableViewCell::kViewPreviousCellHeight;
    return std::nullopt;
}

// The post and the comments answer taps through their own parts, so selection is left to "View
// Previous".
bool LFSocialContentCommentsViewController::shouldSelectRow(TableView &, IndexPath indexPath) {
    const auto row = m_model.commentItemAtIndex(indexPath.row);
    return row && row->kind == LFSocialContentCommentsModel::Row::Kind::ViewPrevious;
}

void LFSocialContentCommentsViewController::didSelectRow(TableView &, IndexPath indexPath) {
    if (shouldSelectRow(*m_table, indexPath))
        loadPreviousComments();
}

void LFSocialContentCommentsViewController::loadPreviousComments() {
    // The post takes row 0, so "View Previous" can only be at row 1. This check also makes the
    // method harmless to call when no older comments remain.
    const auto row = m_model.commentItemAtIndex(1);
    if (!row || row->kind != LFSocialContentCommentsModel::Row::Kind::ViewPrevious)
        return;
    auto *cell = dynamic_cast<LFSocialContentViewPreviousTableViewCell *>(m_table->cellAt({0, 1}));
    // The spinner doubles as the mark of a load under way: while it shows, another tap does not
    // ask for the next page again.
    if (cell && cell->isShowingSpinner())
        return;
    if (cell)
        cell->showSpinner();
    if (!Reachability::isOnline()) {
        // The spinner is already turning here, so it has to be stopped on this path too, or the
        // check above would turn down every later tap on the cell. The weak pointer allows for the
        // cell being destroyed while the alert is up.
        lf_enqueueWithCompletion(offlineAlert(), [cell = QPointer(cell)] {
            if (cell)
                cell->hideSpinner();
        });
        return;
    }
    m_model.loadCommentsNextPage(
        guarded(this, [this, cell = QPointer(cell)](const Changeset &changes, const HttpReply &reply) {
            // Stopped before the error is looked at, so that the row can be tapped again after a
            // failure.
            if (cell)
                cell->hideSpinner();
            if (reply.error) {
                handleFailureResponse(reply, {});
                return;
            }
            // The older comments come above those in view, which keep their place on screen: the first comment
            // below "View Previous", as numbered before, stays where it is.
            m_table->applyChanges(changes, false, IndexPath{0, 2});
        }));
}

// `completion` tells the bar how it went: true only after the new comment is in the table, false
// after an error reply or, when offline, once the alert is done.
void LFSocialContentCommentsViewController::submit(const QString &text, std::function<void(bool)> completion) {
    if (!Reachability::isOnline()) {
        lf_enqueueWithCompletion(offlineAlert(), [completion] { completion(false); });
        return;
    }
    ProgressOverlay::showIn(view());
    m_model.postNewComment(
        text, guarded(this, [this, text, completion](const Changeset &changes, const HttpReply &reply) {
            // Comes before the error check so that both outcomes take the overlay away, and no
            // alert appears with it still in place.
            ProgressOverlay::dismissIn(view());
            if (reply.error) {
                handleFailureResponse(reply, text);
                completion(false);
                return;
            }
            // The table must take in the new row before the scroll, because `scrollToBottom` aims
            // at the model's last row. If there were 5 rows, the comment is row 5, which the table
            // does not know until the changes are applied.
            m_table->applyChanges(changes);
            scrollToBottom(true);
            incrementCommentCount();
            KVQToastView::toastWithText(QuillhavenStrings::SocialContentCommentPostSuccessTitle(), view());
            KVQMetricsManager::sharedInstance().logMetric(
                u"event_social_action"_s,
                {{u"action"_s, u"share"_s}, {u"title"_s, title()}, {u"entity_oid"_s, postIdentifier()}});
            completion(true);
        }));
}

std::shared_ptr<Alert> LFSocialContentCommentsViewController::offlineAlert() {
    const auto alert = std::make_shared<Alert>(QuillhavenStrings::CommentConnectionFailureTitle(),
                                               QuillhavenStrings::CommentConnectionFailureMessage());
    alert->addCancelButton(QuillhavenStrings::OKButtonTitle());
    return alert;
}

// `text` is the comment that could not be posted, or empty when a load failed. A 404 leads to the
// alert about a removed or restricted post, and the signal follows only after that alert.
void LFSocialContentCommentsViewController::handleFailureResponse(const HttpReply &reply, const QString &text) {
    if (reply.statusCode() == 404) {
        const auto alert = std::make_shared<Alert>(QuillhavenStrings::RemovedOrRestrictedPostAlertTitle(),
                                                   QuillhavenStrings::RemovedOrRestrictedPostAlertMessage());
        alert->addCancelButton(QuillhavenStrings::OKButtonTitle());
        lf_enqueueWithCompletion(alert, guarded(this, [this] { didFailToPostCommentToRemovedPost.notify(); }));
    } else if (reply.statusCode() == 0) {
        // Zero is no HTTP status code, so this branch is for replies that have none.
        const auto alert = std::make_shared<Alert>(QString(), QuillhavenStrings::CommentSomethingWentWrongMessage());
        alert->addCancelButton(QuillhavenStrings::OKButtonTitle());
        lf_enqueueWithCompletion(alert, guarded(this, [this, text] {
                                     // A failed load comes here with an empty text; setting that
                                     // would wipe whatever the user is typing in the bar.
                                     if (!text.isEmpty())
                                         m_submissionView->textView()->setText(text);
                                 }));
    }
}

// Returns early on an equal count, so the signal stands for a real change. A post without a count
// differs from every number, so setting 0 on it does count as a change.
void LFSocialContentCommentsViewController::setTotalComments(qint64 total) {
    const KVQSocialContentItem::Ptr &item = m_model.contentItem();
    if (item->commentsTotalComments() == total)
        return;
    // The item is updated before the cell and the signal, so listeners that read the post find the
    // new total. If the post's row has no cell now, `configure` takes the total from the item
    // later.
    item->setCommentsTotalComments(total);
    if (auto *cell = dynamic_cast<LFSocialContentTableViewCell *>(m_table->cellAt({0, 0})))
        cell->setTotalComments(total);
    didChangeCommentsTotal.notify();
}

void LFSocialContentCommentsViewController::incrementCommentCount() {
    // A missing count is taken as 0, so the first comment makes it 1; a count of 7 becomes 8.
    setTotalComments(m_model.contentItem()->commentsTotalComments().value_or(0) + 1);
}

void LFSocialContentCommentsViewController::openCommenter(const LFSocialContentCommentItem &comment) {
    const UserPtr user = m_event ? m_event->user() : nullptr;
    // With no event, no user, or a user who does not belong to the event, the restricted dialog
    // appears in place of the profile.
    if (!user || !user->isAssociatedToEvent(m_event))
        return port<AttendeeListAccess>().presentRestrictedDialog(m_event);
    // The commenter is looked up in the local database by ident; when no attendee matches, the tap
    // opens nothing.
    if (const auto attendee = Attendee::findByIdent(currentAttendeeDatabaseQueue(), comment.contactIdent()))
        KVQOpenUrl(formatText("kv://detail/?tableName=attendees&oid=%@", attendee->oid.value_or(QString())));
}

} // namespace qh
