#pragma once

#include <QStringList>

namespace qh::test {

/// Changes that a reader does not yet bear, each as "<reader> <field>: <kind>", or "<reader> *: <kind>" for every
/// field. A run lists them as left out; QUILLHAVEN_ODD_KNOWN=1 runs them as well.
inline const QStringList kKnownFaults = {
    // A session dated far ahead makes each later sync ask only from just before the summary's date, so a change made
    // between two syncs never arrives.
    u"sessions [0].updated_at: far ahead"_s,
    // A profile without the user's ident is stored over the signed-in user's.
    u"profile extra: null"_s,
    u"profile extra: \"\""_s,
    u"profile extra: another type"_s,
    u"profile extra: {}"_s,
    u"profile extra.ident: missing"_s,
    u"profile extra.ident: null"_s,
    u"profile extra.ident: \"\""_s,
    u"profile extra.ident: another type"_s,
    u"profile whole answer: {}"_s,
    // A received share without a contact, or with one whose oid is no text, is passed over, and the list without it
    // takes that contact away.
    u"received_contacts [0].contact: missing"_s,
    u"received_contacts [0].contact: null"_s,
    u"received_contacts [0].contact: \"\""_s,
    u"received_contacts [0].contact: another type"_s,
    u"received_contacts [0].contact: {}"_s,
    u"received_contacts [0].contact.oid: missing"_s,
    u"received_contacts [0].contact.oid: null"_s,
    u"received_contacts [0].contact.oid: \"\""_s,
    u"received_contacts [0].contact.oid: another type"_s,
    // A generation beyond any real one is kept, and no later change of that attendee replaces it.
    u"attendee_directory attendees[0].generation: huge"_s,
    u"attendee_directory attendees[0].generation: huge whole"_s,
    // An answer without the user's events is stored over those that were known.
    u"event_associations whole answer: {}"_s,
};

} // namespace qh::test
