/*
 * Carries out what a user does to a post in the feed: liking, flagging and tapping its parts.
 * Likes and flags check the sign-in first, send a request, and change the local item from the
 * answer before posting a notification with that item as sender. Taps reach `handleTap` through
 * `connectTaps`, which holds the post and the screen weakly. From there a shared post leads to a
 * photo, an attendee or the shared entity, and an outside post to its link.
 */
#include "features/feed/KVQSocialContentActions.h"

#include "features/feed/KVQSocialContentPhotoViewer.h"
#include "sync/feed/KVQSocialContentImager.h"

#include "database/DatabaseContexts.h"
#include "database/KVQEntityMetadata.h"
#include "detail/actions/AttendeeActions.h"
#include "features/feed/LFSocialContentTableViewCell.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controllers/ScreenInFront.h"
#include "kit/overlays/Alert.h"
#include "model/DetailUrl.h"
#include "model/RecordProtocols.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "navigation/routes/Routes.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/feed/KVQSocialContentHTTPClient.h"
#include "views/KVQToastView.h"

#include <QPointer>

namespace qh {
namespace {

/// Whether the failed request waits in the offline request cache, to be sent later.
bool wasKeptForLater(const HttpReply &reply) {
    // An error of the feed's own domain is an answer to the request, not a lost connection, so it
    // does not count as waiting. A reply without an error is not kept either.
    return reply.error && reply.error->domain != kSocialContentErrorDomain &&
           KVQURLOfflineRequestCache::wasConnectivityIssue(reply);
}

// The view may have gone by the time the request fails, and then nothing is shown.
void tellFailure(const QPointer<QWidget> &view) {
    if (view)
        KVQToastView::toastWithText(QuillhavenStrings::CommentSomethingWentWrongMessage(), view);
}

} // namespace

// Only queues the prompt and returns at once, without waiting for the log-in. Callers drop their
// action on false, so the user has to tap again afterwards.
bool KVQSocialContentActions::requireSignIn() {
    if (KVQIsAuthenticatedUser())
        return true;
    lf_enqueue(KVQLoginAlertView::loginAlertViewWithAuthenticationCallbackUrl({}));
    return false;
}

void KVQSocialContentActions::likeButtonTapped(const KVQSocialContentItem::Ptr &item,
                                               const std::shared_ptr<Event> &event) {
    // The order matters: a missing item does nothing at all, while a signed-out user gets the
    // prompt even when the post has no like link.
    if (!item || !requireSignIn() || item->likesUrl().isEmpty())
        return;
    // The like changes once the server has answered, as it counts it.
    KVQSocialContentHTTPClient client(event);
    // Holds the item itself, so the post lives until the answer arrives even if the list has let
    // it go.
    const auto answer = [item](const HttpReply &reply) {
        // A like that failed leaves the post as it was, without a word.
        if (reply.error)
            return;
        // When the item does not take the answer, nobody is told to refresh.
        if (!item->updateLikesForLocalCache(reply.object))
            return;
        notifications().post(kKVQSocialContentTableViewLikeButtonNeedsRefresh, {}, item.get());
    };
    // One link serves both ways: a delete takes back the user's like, a post adds it.
    if (item->likesIncludesYou())
        client.deleteToSocialContentUrl(item->likesUrl(), answer);
    else
        client.postToSocialContentUrl(item->likesUrl(), answer);
}

// `done` is called without a check and must be set; `failed` may be empty, and the user then gets
// a toast in `toastView`.
void KVQSocialContentActions::toggleFlag(const QString &flagUrl, bool isFlagged, const std::shared_ptr<Event> &event,
                                         QWidget *toastView, std::function<void(bool flagged)> done,
                                         std::function<void(const Error &)> failed) {
    if (!requireSignIn() || flagUrl.isEmpty())
        return;
    // Runs at once or when the alert's button is pressed, after this method has returned, so it
    // copies what it needs. The widget is held by a `QPointer`, which turns null when the widget
    // is destroyed.
    const auto send = [=, view = QPointer(toastView)] {
        KVQSocialContentHTTPClient client(event);
        // The flag changes once the server has it, or once it waits to be sent again.
        const auto answer = [=](const HttpReply &reply) {
            if (!reply.error || wasKeptForLater(reply)) {
                // Reports the opposite of the state at the tap: an unflagged post gives true, also
                // when the request only waits to be sent.
                done(!isFlagged);
                return;
            }
            // A caller that takes the failure says what it likes about it.
            if (failed)
                failed(*reply.error);
            else
                tellFailure(view);
        };
        if (isFlagged)
            client.deleteToSocialContentUrl(flagUrl, answer);
        else
            client.postToSocialContentUrl(flagUrl, answer);
    };
    if (isFlagged) {
        send();
        return;
    }
    const auto alert = std::make_shared<Alert>(QuillhavenStrings::FlagContentAlertTitle(),
                                               QuillhavenStrings::FlagContentAlertMessage());
    // Cancel has no action attached, so neither callback is called and the flag stays as it was.
    alert->addCancelButton(QuillhavenStrings::CancelButtonTitle());
    alert->addDestructiveButton(QuillhavenStrings::FlagButtonTitle(), send);
    lf_enqueue(alert);
}

void KVQSocialContentActions::flagButtonTapped(const KVQSocialContentItem::Ptr &item,
                                               const std::shared_ptr<Event> &event, QWidget *toastView) {
    if (!item)
        return;
    // The item is updated before the notification, so that a row that refreshes in response reads
    // the new flag. No `failed` is passed, which leaves failures to the toast.
    toggleFlag(item->flagUrl(), item->flagIncludesYou(), event, toastView, [item](bool flagged) {
        item->updateFlagIncludesYouForLocalCache(flagged);
        notifications().post(kKVQSocialContentTableViewFlagButtonNeedsRefresh, {}, item.get());
    });
}

QString KVQSocialContentActions::classNameOfType(const QString &type) {
    QStringList words = type.split(u' ', Qt::SkipEmptyParts);
    for (QString &word : words)
        word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QString()).remove(u'_');
}

// Absent means the post is no share, while a share without any name to show gives an empty text.
// Callers can tell the two apart.
MaybeText KVQSocialContentActions::sourceDescription(const KVQSocialContentItem &item,
                                                     const std::shared_ptr<Event> &event) {
    if (!item.isShare())
        return std::nullopt;
    const QString type = item.targetType(), oid = item.targetID();
    if (!type.isEmpty() && !oid.isEmpty()) {
        if (const MaybeText table = KVQEntityMetadata::tableNameForClassName(classNameOfType(type))) {
            const auto entity = KVQEntityMetadata::entityWithTableName(*table, oid, currentEventDatabaseQueue());
            // The cast of a null pointer is null, so an entity that was not found and one that has
            // no displayable name both fall through to the event's name.
            if (const auto *named = dynamic_cast<const KVQDisplayable *>(entity.get())) {
                if (const MaybeText name = named->displayableName(); name && !name->isEmpty())
                    return *name;
            }
        }
    }
    return event ? event->name.value_or(QString()) : QString();
}

void KVQSocialContentActions::handleTap(const KVQSocialContentItem &item, PostPart part,
                                        const std::shared_ptr<Event> &event, ViewController &screen) {
    // For a post that is no share the tapped part plays no role.
    if (!item.isShare()) {
        if (shouldHandleTap(item))
            KVQOpenUrl(item.objectLink());
        return;
    }
    switch (part) {
    case PostPart::Photo: {
        const auto imager = KVQSocialContentImager::imagerWithImageURL(item.imageURL(), item.objectID(),
                                                                       KVQSocialContentImager::defaultCacheFolder());
        // The photo is in the feed's cache already, unless the list has yet to draw it. One that comes only after the
        // user has gone on, or opened another screen over this one, is not put over where they are now.
        imager->imageWithCompletion([imager, asked = ScreenInFront(screen)](const QImage &photo) {
            if (asked.holds())
                KVQSocialContentPhotoViewer::displayPhotoImage(photo, [] {});
        });
        return;
    }
    case PostPart::Author: {
        const UserPtr user = event ? event->user() : nullptr;
        // Without an event there is no user either, so that case ends in the same dialog as a user
        // who does not belong to the event.
        if (!user || !user->isAssociatedToEvent(event))
            return port<AttendeeListAccess>().presentRestrictedDialog(event);
        // An author who is not in the attendee database opens nothing.
        if (const auto attendee = Attendee::findByIdent(currentAttendeeDatabaseQueue(), item.actorIdent()))
            if (const MaybeText url = KVQDetailUrl(Attendee::tableName(), attendee->oid))
                KVQOpenUrl(*url);
        return;
    }
    case PostPart::Other: {
        const MaybeText table = item.targetType().isEmpty()
                                    ? std::nullopt
                                    : KVQEntityMetadata::tableNameForClassName(classNameOfType(item.targetType()));
        // The entity is fetched merely to see that it exists locally; if it does not, the tap does
        // nothing instead of opening a page without a record.
        if (table && KVQEntityMetadata::entityWithTableName(*table, item.targetID(), currentEventDatabaseQueue()))
            if (const MaybeText url = KVQDetailUrl(table, item.targetID()))
                KVQOpenUrl(*url);
        return;
    }
    }
}

// A post of the generic kind is not tappable even if it carries a link, unless it is a share.
bool KVQSocialContentActions::shouldHandleTap(const KVQSocialContentItem &item) {
    return item.isShare() || (item.kind() != KVQSocialContentItem::Kind::Generic && !item.objectLink().isEmpty());
}

void KVQSocialContentActions::connectTaps(LFSocialContentTableViewCell &cell,
                                          const std::weak_ptr<KVQSocialContentItem> &item,
                                          const std::shared_ptr<Event> &event, ViewController &screen) {
    // Makes one handler for each part. The post and the screen are held weakly, so a connected row
    // keeps neither alive.
    const auto route = [item, event, screen = screen.weak_from_this()](PostPart part) {
        return [item, event, screen, part] {
            // Both are locked before the call, so they stay alive while `handleTap` runs.
            const auto post = item.lock();
            const auto shown = screen.lock();
            if (post && shown)
                handleTap(*post, part, event, *shown);
        };
    };
    // The connections end when the row is reused; otherwise a row that has moved on to another
    // post would still act for this one too.
    cell.photoTapped.connect(cell.untilReuse(), route(PostPart::Photo));
    // A tap on the name only highlights it, and only on a share; opening the author is left to
    // `authorTapped`.
    cell.nameTapped.connect(cell.untilReuse(), [&cell, item] {
        if (const auto post = item.lock(); post && post->isShare())
            cell.highlightName();
    });
    cell.authorTapped.connect(cell.untilReuse(), route(PostPart::Author));
    cell.bodyTapped.connect(cell.untilReuse(), route(PostPart::Other));
}

} // namespace qh
