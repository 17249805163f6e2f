/*
 * Flips a record's bookmark in the event's database once the sign-in prompt has let the user
 * through. Both actions share perform(), which ends in the virtual toggle(): an ordinary record is
 * switched directly, while a session may first raise the question of whether its parent is meant.
 * Whichever way the write happens, refresh() then reads the flag back, so the highlight follows
 * the database and not the tap.
 */
#include "detail/actions/BookmarkActions.h"

#include "database/LFUserAggregateDataObject.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/overlays/ActionSheet.h"
#include "model/DetailUrl.h"
#include "model/schedule/Activity.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "platform/Port.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

void logBookmarkCreated(const LFEntity &entity) {
    KVQMetricsManager::sharedInstance().logCountedMetric(u"event_bookmark_created"_s,
                                                         Value::Object{{u"context"_s, "detail"},
                                                                       {u"entity_table_name"_s, entity.dbTableName()},
                                                                       {u"entity_oid"_s, entity.oid}});
}

} // namespace

void LFDetailActionBookmark::refresh() {
    setHighlighted(eventQueue().inDatabase([&](KVQDatabase &db) { return entity()->hasBookmarkInDatabase(db); }));
}

void LFDetailActionBookmark::perform(QWidget *view, const Job &completion) {
    // The bare `this` relies on the completion captured beside it, which performFromView() made to
    // hold the action. The view goes in a QPointer because its button may be deleted while the
    // prompt is up; toggle() then gets null.
    KVQLoginAlertView::showBookmarkLoginPromptWithCallbackUrl(
        KVQDetailUrl(entity()->dbTableName(), entity()->oid),
        [this, view = QPointer(view), completion] { toggle(view, completion); }, completion);
}

void LFDetailActionBookmark::toggle(QWidget *, const Job &completion) {
    // The new value is the inverse of the stored flag, not of the highlight, which may be out of
    // date by now.
    eventQueue().inDatabase([&](KVQDatabase &db) { entity()->setBookmark(!entity()->hasBookmarkInDatabase(db), db); });
    refresh();
    // The highlight was re-read just above, so adding a bookmark is logged and removing one is
    // not.
    if (isHighlighted())
        logBookmarkCreated(*entity());
    completion();
}

void LFDetailActionActivityBookmark::toggle(QWidget *view, const Job &completion) {
    const auto activity = entityAs<Activity>();
    if (!activity)
        return completion();

    bool isBookmarking = false;
    // The parent, if the user has to choose between it and this sub-session.
    const auto parent = eventQueue().inDatabase([&](KVQDatabase &db) {
        isBookmarking = !activity->hasBookmarkInDatabase(db);
        const auto found = Activity::findInDatabase(db, activity->parentActivityOid);
        // Adding asks whenever the parent is found, but removing asks only if the parent is
        // bookmarked too. With a bookmarked sub-session under an unbookmarked parent, this gives
        // null and the sub-session is cleared without a question.
        return found && (isBookmarking || found->hasBookmarkInDatabase(db)) ? found : nullptr;
    });
    if (!parent) {
        setBookmark(*activity, isBookmarking);
        return completion();
    }

    const auto sheet = std::make_shared<ActionSheet>(isBookmarking ? Strings::BookmarkFullSessionOrSubsession()
                                                                   : Strings::RemoveBookmarkFullSessionOrSubsession());
    sheet->addButton(Strings::FullSession(), [=, this] { setBookmark(*parent, isBookmarking); });
    sheet->addButton(Strings::SubsessionOnly(), [=, this] { setBookmark(*activity, isBookmarking); });
    sheet->addCancelButton(Strings::CancelButtonTitle());
    // Completion hangs on the dismissal and not on the buttons, so Cancel, which has no handler
    // here, ends the action as well.
    sheet->dismissed.connect(Owner::forever(), [completion](int) { completion(); });
    sheet->setShowsAgainAfterTurn(true);
    sheet->showFrom(view);
}

void LFDetailActionActivityBookmark::setBookmark(Activity &activity, bool isBookmarked) {
    const auto created = eventQueue().inDatabase([&](KVQDatabase &db) {
        auto sessions = isBookmarked ? activity.activitiesApplyingToScheduleChangeInDatabase(db) : Activity::List();
        // This filter must run before setBookmark(), or the sessions about to be bookmarked could
        // no longer be told from those that already were. If four sessions apply and one has a
        // bookmark, three are logged; on removal the list starts empty and nothing is.
        sessions.removeIf([&](const Activity::Ptr &session) { return session->hasBookmarkInDatabase(db); });
        activity.setBookmark(isBookmarked, db);
        return sessions;
    });
    port<ProcessRunner>().runProcess(kKVQUpSyncOperation);
    for (const auto &session : created)
        logBookmarkCreated(*session);
    refresh();
}

} // namespace qh
