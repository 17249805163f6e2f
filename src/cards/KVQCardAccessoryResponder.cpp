/*
 * Carries out a tap on a card's schedule, rating or location control. The entry point finds the
 * entity behind the card and picks a handler by the control's type; the handlers may first show a
 * sheet, a login offer or a refusal to a blocked user. Because the answer can come much later, the
 * callbacks hold copies of what the tap was about and a guarded pointer to the screen. Changes are
 * stored in the open event's database first, then logged and announced, and the card is reloaded
 * last.
 */
#include "cards/KVQCardAccessoryResponder.h"

#include "cards/KVQCardTableViewController.h"
#include "cards/KVQCardViewButtonResponder.h"
#include "cards/controls/KVQRatingsView.h"
#include "cards/controls/KVQScheduleButton.h"
#include "database/DatabaseContexts.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/UrlText.h"
#include "kit/containers/NavigationController.h"
#include "kit/overlays/ActionSheet.h"
#include "model/DetailUrl.h"
#include "model/event/Event.h"
#include "model/schedule/Activity.h"
#include "model/schedule/ScheduleItem.h"
#include "model/user_data/Rating.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "navigation/routes/Routes.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

/// The card that was tapped. Its screen may be gone by the time that a prompt is answered.
struct Card {
    // Becomes null when the screen is destroyed, so it has to be tested before each use in a
    // delayed callback.
    QPointer<KVQCardTableViewController> controller;
    IndexPath indexPath;

    void reload() const {
        // Copies the whole card into the job, since this object may be gone by the time the queue
        // runs it.
        if (controller)
            mainQueue().async(controller.data(), [*this] { controller->reloadCardAtIndexPath(indexPath); });
    }
};

Value::Object metricProperties(const MaybeText &tableName, const MaybeText &oid, Value::Object properties = {}) {
    properties.insert({{"context", "detail"}, {"entity_table_name", tableName}, {"entity_oid", oid}});
    return properties;
}

void logScheduleChanges(const ScheduleItem::List &items, const QString &action) {
    for (const ScheduleItem::Ptr &item : items) {
        KVQMetricsManager::sharedInstance().logCountedMetric(
            u"event_schedule_item"_s, metricProperties(item->entityTableName, item->entityRecordOid,
                                                       {{"type", "entity"}, {"action", action}, {"invitees", 0}}));
    }
}

/// Asks a signed-out user, once for each key and run of the app. Going to log in is the only answer that stops it.
void offerLoginOnce(const QString &key, const Activity &session, const Job &proceed) {
    // The order matters: a signed-in user does not use up the key. For a signed-out user the first
    // tap sets it and shows the alert; on the second the key is already set, so the action goes
    // ahead unasked. The key stays used even if the first alert was not continued.
    if (KVQIsAuthenticatedUser() || !KVQOneTimeAction::testAndSetPerSessionKey(key)) {
        proceed();
        return;
    }
    lf_enqueue(
        newLoginAlertAllowContinue(KVQDetailUrlExternal(Activity::tableName(), session.oid), [proceed](bool continued) {
            if (continued)
                proceed();
        }));
}

/// Tells a blocked user so, and answers whether it did.
bool turnAwayBlockedUser() {
    if (!KVQIsBlockedUser())
        return false;
    lf_enqueue(KVQBlockedUserAlertView::blockedUserAlert());
    return true;
}

bool deleteScheduleItem(ScheduleItem &item) {
    // The record that tells the server of the deletion is written only after the local delete
    // succeeded, so a failed delete leaves nothing to send.
    return currentEventDatabaseQueue().inDatabase([&](KVQDatabase &db) {
        const bool isDeleted = item.deleteInDatabase(db);
        if (isDeleted)
            item.createDeletedItemForUpSyncInDatabase(db);
        return isDeleted;
    });
}

/// What one tap stored, announced once when the tap's last session is done.
struct ScheduleChanges {
    ScheduleItem::List added, removed;

    /// Adds the sessions that are not on the schedule and removes those that are. Only what is stored is counted.
    void toggle(const Activity::List &sessions, bool allowsRemoval) {
        // Given A on the schedule and B not, this removes A and adds B. Without permission to
        // remove, A stays and B is still added. Results are appended, so several calls for one tap
        // build up a single announcement.
        for (const Activity::Ptr &session : sessions) {
            if (const ScheduleItem::Ptr stored = session->scheduleItem()) {
                if (allowsRemoval && deleteScheduleItem(*stored))
                    removed.append(stored);
            } else if (const auto item = ScheduleItem::scheduleItemWithActivity(session);
                       item->saveInDatabaseQueue(currentEventDatabaseQueue())) {
                added.append(item);
            }
        }
    }

    void announce() const {
        logScheduleChanges(added, u"created"_s);
        logScheduleChanges(removed, u"canceled"_s);
        ScheduleItem::sendChangeNotificationForUpdates(added, removed);
    }
};

bool checkIn(const Activity &session, const Card &card) {
    // A refused check-in leaves no metric and nothing to wait for. After a successful one, the
    // record is handed to the screen if that still exists, while the metric is logged either way.
    if (!session.checkIn())
        return false;
    if (const TesselItem::Ptr record = session.checkInItem(); record && card.controller)
        card.controller->tesselItemsWaitingForUpsync.append(record);
    KVQMetricsManager::sharedInstance().logMetric(u"event_checked_in"_s,
                                                  metricProperties(Activity::tableName(), session.oid));
    return true;
}

/// One tap, applied to the chosen session and those of its sub-sessions that stand as the tapped one does.
void changeSchedule(const Activity::Ptr &chosen, bool wasScheduled, ScheduleButtonState state, const Card &card) {
    // The old state and the button's state come from the moment of the tap, and an action sheet
    // may have been open since. The event is therefore read again, and without one nothing
    // happens.
    const Event::Ptr event = Event::selectedEvent();
    if (!event)
        return;
    const bool isWindowOpen = isCheckInWindowOpen(*chosen);
    const bool checksIn = !event->disableCheckins() && isWindowOpen;
    const Activity::List family = chosen->subactivities() + Activity::List{chosen};
    Activity::List candidates;
    // Members that already differ from the tapped session are left alone. If it was not scheduled,
    // sub-session A is and B is not, then B and the unscheduled parent are candidates and A keeps
    // its place. Sub-sessions come before the chosen session, so the first candidate may well be a
    // sub-session.
    for (const Activity::Ptr &member : family) {
        if (member->hasScheduleItem() == wasScheduled)
            candidates.append(member);
    }
    // Around its start, a session is for those who may check in: the others are told so at the first candidate.
    if (isWindowOpen && !candidates.isEmpty()) {
        if (checksIn && !KVQIsAuthenticatedUser()) {
            askToLogInForEntity(*candidates.first());
            return;
        }
        if (turnAwayBlockedUser())
            return;
    }

    // An ordinary add or remove needs both the event's permission and a button in one of those two
    // states. Otherwise the schedule changes only through a successful check-in below.
    bool shouldUpdate =
        !event->disableAddToSchedule() && (state == ScheduleButtonState::Add || state == ScheduleButtonState::Remove);
    Activity::List changing;
    for (const Activity::Ptr &member : candidates) {
        // The check-in stands before the test of the old state so that sessions already on the
        // schedule are checked in too. Once a check-in sets the flag, it stays set for the members
        // that follow: with B and then the parent, a success for B alone adds both, a success for
        // the parent alone adds just the parent.
        if (checksIn && checkIn(*member, card) && !wasScheduled)
            shouldUpdate = true;
        if (shouldUpdate)
            changing.append(member);
    }
    // A change of the schedule itself is refused to a blocked user.
    if (!changing.isEmpty() && turnAwayBlockedUser())
        return;

    const auto changes = std::make_shared<ScheduleChanges>();
    // Owns the changes and a copy of the card, as it may run from the alert long after this
    // function has returned.
    const auto finish = [changes, card] {
        changes->announce();
        card.reload();
    };
    // The one-time key is tested last, so it is used up only by a signed-out user with something
    // to change. Removal is off while checking in: a tap around the start keeps a scheduled
    // session on the schedule. With nothing to change, the card is still reloaded to show a
    // check-in.
    if (changing.isEmpty() || KVQIsAuthenticatedUser() ||
        !KVQOneTimeAction::testAndSetPerSessionKey(kOneTimeActionKeyAddToScheduleLogin)) {
        changes->toggle(changing, !checksIn);
        finish();
        return;
    }
    // A signed-out user is asked once a run, at the first session; the others are changed on the device at once. Log
    // In returns to the first one's page, which is left as it was.
    changes->toggle(changing.mid(1), !checksIn);
    const Activity::Ptr first = changing.first();
    // With A, B and C to change, B and C are stored by now and A waits for the answer. Continuing
    // toggles A as well; either way one announcement covers whatever was stored.
    lf_enqueue(newLoginAlertAllowContinue(KVQDetailUrlExternal(Activity::tableName(), first->oid),
                                          [changes, finish, first, allowsRemoval = !checksIn](bool continued) {
                                              if (continued)
                                                  changes->toggle({first}, allowsRemoval);
                                              finish();
                                          }));
}

void respondToScheduleButtonPressed(KVQScheduleButton &button, const Activity::Ptr &session, const Card &card) {
    // Both states are taken now, since the sheet is answered later and the schedule or the button
    // may have changed in the meantime.
    const bool wasScheduled = session->hasScheduleItem();
    const auto apply = [=, state = button.scheduleButtonState()](const Activity::Ptr &chosen) {
        if (chosen)
            changeSchedule(chosen, wasScheduled, state, card);
    };
    if (!session->isSubsession()) {
        apply(session);
        return;
    }

    const auto sheet = std::make_shared<ActionSheet>(wasScheduled ? QuillhavenStrings::RemoveFullOrSubsessionPrompt()
                                                                  : QuillhavenStrings::AddFullSessionOrSubsession());
    sheet->addButton(QuillhavenStrings::FullSession(), [=] {
        // The parent is looked up when the button is tapped. If it is not in the database, the
        // null result makes the choice do nothing.
        apply(Activity::findInDatabaseQueue(currentEventDatabaseQueue(), session->parentActivityOid));
    });
    sheet->addButton(QuillhavenStrings::SubsessionOnly(), [=] { apply(session); });
    sheet->addCancelButton(QuillhavenStrings::CancelButtonTitle());
    sheet->setShowsAgainAfterTurn(true);
    sheet->showFrom(&button);
}

void respondToScheduleButtonPressed(KVQScheduleButton &button, const ScheduleItem::Ptr &item, const Card &card) {
    // An item whose editable flag is missing counts as not editable.
    if (!item->isEditable.value_or(false) || button.scheduleButtonState() != ScheduleButtonState::Remove)
        return;

    const AlertPtr alert =
        lf_alertWithTitle(QuillhavenStrings::DeleteButtonTitle(), QuillhavenStrings::DeleteScheduledItemMessage());
    alert->addCancelButton(QuillhavenStrings::CancelButtonTitle());
    alert->addButton(QuillhavenStrings::OKButtonTitle(), [item, card] {
        // If the delete fails, the page stays open and no change is announced. Otherwise listeners
        // hear of it before the page is popped, which needs the screen to exist still and to sit
        // in a navigation stack.
        if (!deleteScheduleItem(*item))
            return;
        ScheduleItem::sendChangeNotificationForUpdates({}, {item});
        if (NavigationController *stack = card.controller ? card.controller->navigationController() : nullptr)
            stack->popViewController();
    });
    lf_enqueue(alert);
}

void respondToRatingControlPressed(const KVQCardAccessoryControl &control, const Activity &session, const Card &card) {
    const auto stars = control.controlAttributes().value(kUserRatingAttribute).asInteger();
    if (!stars || !session.oid)
        return;

    // The rating and the oid are copied out, because the prompt may be answered after the control
    // and the session reference are gone.
    offerLoginOnce(
        kOneTimeActionKeyRatingsLogin, session, [rating = static_cast<int>(*stars), oid = *session.oid, card] {
            const Rating::Ptr saved = currentEventDatabaseQueue().inDatabase([&](KVQDatabase &db) {
                return Rating::saveRatingWithTableName(Activity::tableName(), oid, rating, db);
            });
            // A failed save is logged but does not stop the rest: the tap is still counted, and
            // the reload shows the card from what is stored.
            if (!saved)
                logError("Error creating user rating");
            KVQMetricsManager::sharedInstance().logMetric(
                u"event_rating_tapped"_s, metricProperties(Activity::tableName(), oid, {{"rating_value", rating}}));
            card.reload();
        });
}

} // namespace

void KVQCardAccessoryResponder::respondToPressedControl(KVQCardAccessoryControl &control, IndexPath indexPath,
                                                        KVQCardTableViewController &controller) {
    // A card without an entity ignores the tap.
    const EntityPtr entity = controller.persistentObjectForCardAtIndexPath(indexPath);
    if (!entity)
        return;
    const auto session = std::dynamic_pointer_cast<Activity>(entity);
    const Card card{&controller, indexPath};

    switch (control.accessoryControlType()) {
    case AccessoryControlType::Schedule:
        // A session and a schedule item both carry this control but take different paths: the
        // first can be added or removed, the second only deleted. The cast to a reference throws
        // if the type does not match, so a control that reports this type must be a schedule
        // button.
        if (session)
            respondToScheduleButtonPressed(dynamic_cast<KVQScheduleButton &>(control), session, card);
        else if (const auto item = std::dynamic_pointer_cast<ScheduleItem>(entity))
            respondToScheduleButtonPressed(dynamic_cast<KVQScheduleButton &>(control), item, card);
        break;
    case AccessoryControlType::Rating:
        if (session)
            respondToRatingControlPressed(control, *session, card);
        break;
    case AccessoryControlType::Location:
        // Works for whichever entity has a location, not just sessions. The oid is encoded because
        // it becomes a parameter of the address.
        if (const MaybeText oid = locationOidOfEntity(*entity))
            KVQOpenUrl(formatText("kv://maps/?locationOid=%@", lf_stringByEncodingURLParameter(*oid)));
        break;
    case AccessoryControlType::None:
        break;
    }
}

} // namespace qh
