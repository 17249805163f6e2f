/*
 * Adds two things to the card page of an attendee: it reloads when contacts have been exchanged,
 * and alerts when the attendee is not confirmed.
 */
#include "features/entity_pages/KVQAttendeeDetailViewController.h"

#include "database/DatabaseContexts.h"
#include "events/services/KVQConfirmedAttendeeHelper.h"
#include "kit/scrolling/TableView.h"
#include "model/people/Attendee.h"
#include "platform/NotificationCenter.h"
#include "sync/contacts/ContactSharing.h"

namespace qh {

void KVQAttendeeDetailViewController::viewDidLoad() {
    KVQDetailViewController::viewDidLoad();
    notifications().observe(kKVQContactShareSync, this, [this](const Notice &) {
        // The model has to be read again first, as the table would otherwise redraw the old state.
        loadModel();
        tableView()->reloadData();
    });
    // The card page reports the view of an attendee's profile to the game itself, once.
}

void KVQAttendeeDetailViewController::viewDidAppear(bool animated) {
    KVQDetailViewController::viewDidAppear(animated);
    const KVQDatabaseQueue queue = currentAttendeeDatabaseQueue();
    // Without a database queue, or without a record for the page's `oid`, there is no attendee and
    // so no alert.
    const Attendee::Ptr attendee = queue ? Attendee::findInDatabaseQueue(queue, queryParam(u"oid"_s)) : nullptr;
    if (attendee && attendee->isConfirmed != true)
        KVQConfirmedAttendeeHelper::displayUnconfirmedAttendeeAlert();
}

} // namespace qh
