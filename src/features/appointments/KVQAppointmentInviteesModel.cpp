/*
 * Runs the invitee picker's search and keeps its matches as raw database rows. A changed text
 * leads to a reload, which queries and sorts on the filter queue, then returns to the main thread
 * to leave out those already invited and store the rows. Index lookups turn a stored row into an
 * invitee or a directory record only when asked. Calls about the invitee list go on to the list
 * that was set, and answer false or null while there is none.
 */
#include "features/appointments/KVQAppointmentInviteesModel.h"

#include "database/DatabaseContexts.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/KVQNameFormatter.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/users/User.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/attendees/KVQAttendeeListDownloadOperation.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "sync/scheduler/ProcessIdentifiers.h"

namespace qh {
namespace {

// The term is bound whole; only its own "%" and "_" are escaped, with the pilcrow that the ESCAPE clauses name.
const QString kSearch =
    u"SELECT ident, first_name AS firstName, last_name AS lastName, suffix, avatar_url AS avatarUrl, "
    "job_title AS jobTitle, organization_name AS organizationName FROM attendees "
    "WHERE ident != :ident AND visible_on_attendee_list AND ("
    "first_name LIKE '%' || :term || '%' ESCAPE '\u00b6' "
    "or last_name LIKE '%' || :term || '%' ESCAPE '\u00b6' "
    "or coalesce(nullif(first_name,''), ' ') || ' ' || coalesce(nullif(last_name, ''),' ') "
    "LIKE '%' || :term || '%' ESCAPE '\u00b6') limit 500"_s;

// The feature flag is read at each call, so a change shows in the next name formatted. A sort
// makes one formatter and uses it throughout.
KVQNameFormatter nameFormatter() {
    return KVQNameFormatter(KVQFeatureFlags::profileSuffixEnabled() ? u"FF LL, S"_s : u"FF LL"_s);
}

MaybeText textOf(const Value::Object &row, const char *key) {
    return row.value(QString::fromLatin1(key)).asText();
}

// The query has no ORDER BY and stops at 500 rows, so the order is made here. With more matches
// than that, these are some 500 of them in name order, not the first 500 by name.
QList<Value::Object> sortedMatches(const QString &term, const MaybeText &searcher, const KVQDatabaseQueue &attendees) {
    QList<Value::Object> rows = KVQAppointmentInvitee::appointmentInviteesWithFilterTerm(term, searcher, attendees);
    const KVQNameFormatter formatter = nameFormatter();
    std::ranges::stable_sort(rows, [&](const Value::Object &left, const Value::Object &right) {
        return formatter.nameFromObject(left).compare(formatter.nameFromObject(right), Qt::CaseInsensitive) < 0;
    });
    return rows;
}

MaybeText signedInIdent() {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = event ? event->user() : nullptr;
    return user ? user->ident() : std::nullopt;
}

} // namespace

// The values fill the struct by position, so they must follow the order in which its members are
// declared. All share one type, so a swapped pair would still compile.
KVQAppointmentInvitee KVQAppointmentInvitee::appointmentInviteeWithResult(const Value::Object &row) {
    return {textOf(row, "ident"),     textOf(row, "firstName"), textOf(row, "lastName"),        textOf(row, "suffix"),
            textOf(row, "avatarUrl"), textOf(row, "jobTitle"),  textOf(row, "organizationName")};
}

QString KVQAppointmentInvitee::displayableNameWithResult(const Value::Object &row) {
    return nameFormatter().nameFromObject(row);
}

// First and last name are also searched as one text joined by a space, so "n L" finds Ann Lee
// though neither name holds it.
QList<Value::Object> KVQAppointmentInvitee::appointmentInviteesWithFilterTerm(const QString &term,
                                                                              const MaybeText &searcher,
                                                                              const KVQDatabaseQueue &attendees) {
    return KVQDatabaseQueryHelper::resultsForQuery(
        kSearch, attendees, {{"term", sqlLikeEscape(term)}, {"ident", searcher.value_or(QString())}});
}

QString KVQAppointmentInvitee::displayableName() const {
    return nameFormatter().name(firstName, lastName, suffix);
}

// didUpdate goes out as the reload's completion, so listeners read the new rows, not those from
// before the sync. If a later search overtakes this one, it stays silent.
KVQAppointmentInviteesModel::KVQAppointmentInviteesModel() {
    // Whether the sync worked or not, the directory may hold others now.
    notifications().observe(kAttendeeNotificationsAttendeesDidSync, Owner(m_lifetime).onMainThread(),
                            [this](const Notice &) { reloadFilteredAttendees([this] { didUpdate.notify(); }); });
}

// Going from "ann" to "Ann" calls `done` at once, inside this call, and keeps the old spelling as
// the filter text. To repeat a search for the same text, call reloadFilteredAttendees.
void KVQAppointmentInviteesModel::filterWithText(const QString &text, Job done) {
    if (text.compare(m_filterText, Qt::CaseInsensitive) == 0) {
        if (done)
            done();
        return;
    }
    m_filterText = text;
    reloadFilteredAttendees(std::move(done));
}

void KVQAppointmentInviteesModel::reloadFilteredAttendees(Job done) {
    // Counted up before the length check, so that a text too short to search also overtakes a
    // running search. If "an" is still searching as number 1 when the text becomes "a", number 2
    // clears the matches and the late rows of number 1 are dropped.
    const int generation = ++m_generation;
    if (m_filterText.size() < kMinimumFilterLength) {
        m_filteredAttendees.clear();
        if (done)
            done();
        return;
    }
    // The term, the searcher and the database queue are captured before the work is queued. The
    // background part therefore reads no member of the model; `this` is used only in the block
    // handed to the main thread.
    m_filterQueue->async([term = m_filterText, searcher = signedInIdent(), attendees = currentAttendeeDatabaseQueue(),
                          owner = Owner(m_lifetime).onMainThread(), generation, this, done = std::move(done)] {
        QList<Value::Object> rows = sortedMatches(term, searcher, attendees);
        owner.run([this, rows = std::move(rows), generation, done]() mutable {
            // An overtaken search ends here without calling its `done`, so callers must not count
            // on one completion for each request.
            if (generation != m_generation)
                return;
            // Those on the list are left out only now, on the main thread where it lives: a person may have been
            // picked while the search ran.
            QSet<QString> taken;
            if (m_invitees) {
                for (const auto &invitee : m_invitees->allInvitees())
                    taken.insert(invitee->ident.value_or(QString()));
            }
            rows.removeIf(
                [&](const Value::Object &row) { return taken.contains(textOf(row, "ident").value_or(QString())); });
            m_filteredAttendees = std::move(rows);
            if (done)
                done();
        });
    });
}

// Takes out the first row with that ident and starts no search. A search still running replaces
// the rows later, and then leaves the person out only if they are on the invitee list by that
// time.
bool KVQAppointmentInviteesModel::removeFilteredAttendee(const MaybeText &ident) {
    const qsizetype index =
        std::ranges::find_if(m_filteredAttendees,
                             [&](const Value::Object &row) { return textOf(row, "ident") == ident; }) -
        m_filteredAttendees.begin();
    if (index >= m_filteredAttendees.size())
        return false;
    m_filteredAttendees.removeAt(index);
    return true;
}

std::optional<KVQAppointmentInvitee> KVQAppointmentInviteesModel::appointmentInviteeAtIndex(qsizetype index) const {
    if (index < 0 || index >= m_filteredAttendees.size())
        return std::nullopt;
    return KVQAppointmentInvitee::appointmentInviteeWithResult(m_filteredAttendees.at(index));
}

// Only the ident comes from the row; the record is looked up anew at each call. Null for an index
// outside the matches.
std::shared_ptr<Attendee> KVQAppointmentInviteesModel::attendeeAtIndex(qsizetype index) const {
    const auto invitee = appointmentInviteeAtIndex(index);
    return invitee ? Attendee::findByIdent(currentAttendeeDatabaseQueue(), invitee->ident) : nullptr;
}

bool KVQAppointmentInviteesModel::canAddInvitee() const {
    return m_invitees && m_invitees->numberOfInvitees() < m_invitees->maximumInvitees;
}

// Leaves the matches alone: the added person stays among them until removeFilteredAttendee or the
// next search takes them out.
bool KVQAppointmentInviteesModel::addInvitee(const ScheduleItemInvitee::Ptr &invitee) {
    return m_invitees && m_invitees->addInvitee(invitee);
}

// A removed person can return to the matches only through a new search, and filterWithText starts
// none for an unchanged text.
bool KVQAppointmentInviteesModel::removeInvitee(const ScheduleItemInvitee::Ptr &invitee) {
    return m_invitees && m_invitees->removeInvitee(invitee);
}

ScheduleItemInvitee::Ptr KVQAppointmentInviteesModel::inviteeAtIndex(qsizetype index) const {
    return m_invitees ? m_invitees->inviteeAtIndex(index) : nullptr;
}

// Does nothing without a background manager for the event. No result comes back from here; the
// matches are searched again on the notice observed in the constructor.
void KVQAppointmentInviteesModel::fetchAttendees() {
    if (const auto manager = port<BackgroundManagers>().eventBackgroundManager())
        manager->runBackgroundProcessWithIdentifier(kKVQAttendeeListSync);
}

} // namespace qh
