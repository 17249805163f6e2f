#pragma once

#include "sync/feed/KVQSocialContentItem.h"

namespace qh {

class Event;
class ViewController;

/// Posted after a post's like or flag changed, with the post as sender.
inline const QString kKVQSocialContentTableViewLikeButtonNeedsRefresh =
    u"KVQSocialContentTableViewLikeButtonNeedsRefresh"_s;
inline const QString kKVQSocialContentTableViewFlagButtonNeedsRefresh =
    u"KVQSocialContentTableViewFlagButtonNeedsRefresh"_s;

/// Likes and flags of posts and comments. A change shows at once; when its request fails, and was not kept to be sent
/// once the device is online again, it returns to what it was and the user is told.
struct KVQSocialContentActions {
    /// Nothing but the log-in prompt while signed out.
    static void likeButtonTapped(const KVQSocialContentItem::Ptr &item, const std::shared_ptr<Event> &event,
                                 QWidget *toastView);
    /// Flagging asks first; unflagging does not.
    static void flagButtonTapped(const KVQSocialContentItem::Ptr &item, const std::shared_ptr<Event> &event,
                                 QWidget *toastView);
    /// The same for a comment's flag, at its "flag" link. `done` hears the flag that holds now.
    static void toggleFlag(const QString &flagUrl, bool isFlagged, const std::shared_ptr<Event> &event,
                           QWidget *toastView, std::function<void(bool flagged)> done);

    /// Asks the signed-out user to log in, and answers whether one is signed in.
    static bool requireSignIn();
};

} // namespace qh
