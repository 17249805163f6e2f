#pragma once

#include <QStringList>

namespace qh::test {

/// Changes that a reader does not yet bear, each as "<reader> <field>: <kind>", or "<reader> *: <kind>" for every
/// field. A run lists them as left out; QUILLHAVEN_ODD_KNOWN=1 runs them as well.
// clang-format off
inline const QStringList kKnownFaults = {
    // The event directory: an event listed with an unreadable name keeps its old one, and later listings never mend it.
    u"event_listing search_results[0].event.name: \"\""_s,
    u"event_listing search_results[0].event.name: another type"_s,
    u"event_listing search_results[0].event.name: missing"_s,
    u"event_listing search_results[0].event.name: null"_s,
    u"event_listing_without_app search_results[0].event.name: \"\""_s,
    u"event_listing_without_app search_results[0].event.name: another type"_s,
    u"event_listing_without_app search_results[0].event.name: missing"_s,
    u"event_listing_without_app search_results[0].event.name: null"_s,
    // The profile: a first name that came unreadable keeps the old one, and later answers never bring the new.
    u"profile extra.first_name: \"\""_s,
    u"profile extra.first_name: another type"_s,
    u"profile extra.first_name: missing"_s,
    u"profile extra.first_name: null"_s,
};
// clang-format on

} // namespace qh::test
