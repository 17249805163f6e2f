#pragma once

#include "platform/Error.h"
#include "sync/feed/KVQSocialContentItem.h"

namespace qh {

class Event;
class LFSocialContentTableViewCell;
class ViewController;

/// Posted after a post's like or flag changed, with the post as sender.
inline const QString kKVQSocialContentTableViewLikeButtonNeedsRefresh =
    u"KVQSocialContentTableViewLikeButtonNeedsRefresh"_s;
inline const QString kKVQSocialContentTableViewFlagButtonNeedsRefresh =
    u"KVQSocialContentTableViewFlagButtonNeedsRefresh"_s;

/// Likes and flags of posts and comments. A like changes once the server has answered, and a failed one changes
/// nothing, silently. A flag changes once the server has it or it waits to be sent again; when a post's flag fails
/// otherwise, nothing changes and the user is told.
struct KVQSocialContentActions {
    /// Nothing but the log-in prompt while signed out.
    static void likeButtonTapped(const KVQSocialContentItem::Ptr &item, const std::shared_ptr<Event> &event);
    /// Flagging asks first; unflagging does not.
    static void flagButtonTapped(const KVQSocialContentItem::Ptr &item, const std::shared_ptr<Event> &event,
                                 QWidget *toastView);
    /// The same for a comment's flag, at its "flag" link. `done` hears the flag that holds once the server has it or
    /// it waits to be sent again, and `failed` why one did not go.
    static void toggleFlag(const QString &flagUrl, bool isFlagged, const std::shared_ptr<Event> &event,
                           QWidget *toastView, std::function<void(bool flagged)> done,
                           std::function<void(const Error &)> failed = {});

    /// Asks the signed-out user to log in, and answers whether one is signed in.
    static bool requireSignIn();

    /// The part of a post's row that was tapped; the buttons act on their own.
    enum class PostPart { Photo, Author, Other };
    /// A shared post opens its author's attendee page, or offers the attendee list to someone who does not belong to
    /// the event, and anything but its photo opens what was shared. An outside post opens its link wherever it is
    /// tapped. A plain post does nothing. The photo of a shared post opens in the photo viewer.
    /// The photo opens only while `screen`, where it was tapped, is still what the user has in front of them.
    static void handleTap(const KVQSocialContentItem &item, PostPart part, const std::shared_ptr<Event> &event,
                          ViewController &screen);
    /// Whether a tap on the post's row does anything: on a shared post always, on an outside one with a link.
    static bool shouldHandleTap(const KVQSocialContentItem &item);
    /// Sends the taps on the row's parts to `handleTap`, while the post and `screen`, which shows the row, live and the
    /// row shows the post.
    static void connectTaps(LFSocialContentTableViewCell &cell, const std::weak_ptr<KVQSocialContentItem> &item,
                            const std::shared_ptr<Event> &event, ViewController &screen);
    /// "activity" gives "Activity", "session_track" "SessionTrack".
    static QString classNameOfType(const QString &type);
    /// Where a share comes from: the name of the entity it names, else the event's, else nothing; absent for a post
    /// that is no share.
    static MaybeText sourceDescription(const KVQSocialContentItem &item, const std::shared_ptr<Event> &event);
};

} // namespace qh
