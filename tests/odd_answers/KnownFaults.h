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
    // An answer without the user's events is stored over those that were known.
    u"event_associations whole answer: {}"_s,
};

} // namespace qh::test
