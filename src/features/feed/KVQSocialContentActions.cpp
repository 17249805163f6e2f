#include "features/feed/KVQSocialContentActions.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/overlays/Alert.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "platform/NotificationCenter.h"
#include "sync/feed/KVQSocialContentHTTPClient.h"
#include "views/KVQToastView.h"

#include <QPointer>

namespace qh {
namespace {

/// Whether the failed request waits in the offline request cache, to be sent later.
bool wasKeptForLater(const HttpReply &reply) {
    return reply.error && reply.error->domain != kSocialContentErrorDomain &&
           KVQURLOfflineRequestCache::wasConnectivityIssue(reply);
}

void tellFailure(const QPointer<QWidget> &view) {
    if (view)
        KVQToastView::toastWithText(QuillhavenStrings::CommentSomethingWentWrongMessage(), view);
}

Value::Object toggledLikes(const KVQSocialContentItem &item) {
    const bool liked = !item.likesIncludesYou();
    Value::Object likes = item.object()[u"likes"_s].toObject();
    likes.insert(u"includesYou"_s, liked);
    likes.insert(u"totalItems"_s, std::max<qint64>(0, item.likesTotalLikes() + (liked ? 1 : -1)));
    return likes;
}

} // namespace

bool KVQSocialContentActions::requireSignIn() {
    if (KVQIsAuthenticatedUser())
        return true;
    lf_enqueue(KVQLoginAlertView::loginAlertViewWithAuthenticationCallbackUrl({}));
    return false;
}

void KVQSocialContentActions::likeButtonTapped(const KVQSocialContentItem::Ptr &item,
                                               const std::shared_ptr<Event> &event, QWidget *toastView) {
    if (!item || !requireSignIn() || item->likesUrl().isEmpty())
        return;
    const bool wasLiked = item->likesIncludesYou();
    const Value previous = item->object()[u"likes"_s];
    item->updateLikesForLocalCache(Value::Object{{u"likes"_s, toggledLikes(*item)}});
    notifications().post(kKVQSocialContentTableViewLikeButtonNeedsRefresh, {}, item.get());

    KVQSocialContentHTTPClient client(event);
    const auto answer = [item, previous, view = QPointer(toastView)](const HttpReply &reply) {
        if (!reply.error && reply.object[u"likes"_s].isObject())
            item->updateLikesForLocalCache(reply.object);
        else if (reply.error && !wasKeptForLater(reply)) {
            item->updateLikesForLocalCache(Value::Object{{u"likes"_s, previous}});
            tellFailure(view);
        }
        notifications().post(kKVQSocialContentTableViewLikeButtonNeedsRefresh, {}, item.get());
    };
    if (wasLiked)
        client.deleteToSocialContentUrl(item->likesUrl(), answer);
    else
        client.postToSocialContentUrl(item->likesUrl(), answer);
}

void KVQSocialContentActions::toggleFlag(const QString &flagUrl, bool isFlagged, const std::shared_ptr<Event> &event,
                                         QWidget *toastView, std::function<void(bool flagged)> done) {
    if (!requireSignIn() || flagUrl.isEmpty())
        return;
    const auto send = [=, view = QPointer(toastView)] {
        done(!isFlagged);
        KVQSocialContentHTTPClient client(event);
        const auto answer = [=](const HttpReply &reply) {
            if (reply.error && !wasKeptForLater(reply)) {
                done(isFlagged);
                tellFailure(view);
            }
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
    alert->addCancelButton(QuillhavenStrings::CancelButtonTitle());
    alert->addDestructiveButton(QuillhavenStrings::FlagButtonTitle(), send);
    lf_enqueue(alert);
}

void KVQSocialContentActions::flagButtonTapped(const KVQSocialContentItem::Ptr &item,
                                               const std::shared_ptr<Event> &event, QWidget *toastView) {
    if (!item)
        return;
    toggleFlag(item->flagUrl(), item->flagIncludesYou(), event, toastView, [item](bool flagged) {
        item->updateFlagIncludesYouForLocalCache(flagged);
        notifications().post(kKVQSocialContentTableViewFlagButtonNeedsRefresh, {}, item.get());
    });
}

} // namespace qh
