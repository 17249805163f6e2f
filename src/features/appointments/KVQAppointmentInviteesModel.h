#pragma once

#include "database/KVQDatabaseQueue.h"
#include "model/schedule/KVQScheduleItemInvitees.h"
#include "platform/Dispatch.h"
#include "platform/Signal.h"

#include <QSet>

namespace qh {

class Attendee;

/// A person of the attendee directory whom a meeting may be sent to.
struct KVQAppointmentInvitee {
    /// A search row holds the texts by these keys; a NULL column is missing.
    static KVQAppointmentInvitee appointmentInviteeWithResult(const Value::Object &row);
    static QString displayableNameWithResult(const Value::Object &row);
    /// At most 500, in no order: those visible in the directory whose first name, last name or both together hold
    /// the term, except the searcher. Any thread.
    static QList<Value::Object> appointmentInviteesWithFilterTerm(const QString &term, const MaybeText &searcher,
                                                                  const KVQDatabaseQueue &attendees);

    QString displayableName() const;
    bool operator==(const KVQAppointmentInvitee &other) const { return ident == other.ident; }

    MaybeText ident, firstName, lastName, suffix, avatarUrl, jobTitle, organizationName;
};

/// The matches of the invitee picker's search, without the user and those on the invitee list. Searches run on a
/// queue of their own; the matches change only on the main thread.
class KVQAppointmentInviteesModel {
public:
    static constexpr int kMinimumFilterLength = 2;

    KVQAppointmentInviteesModel();

    /// The directory was synced again, or a search has come in: the matches may have changed.
    Signal<> didUpdate;

    const std::shared_ptr<KVQScheduleItemInvitees> &invitees() const { return m_invitees; }
    void setInvitees(std::shared_ptr<KVQScheduleItemInvitees> invitees) { m_invitees = std::move(invitees); }

    const QString &filterText() const { return m_filterText; }
    /// Searches again unless only the letter case changed. `done` runs on the main thread once the matches are in.
    void filterWithText(const QString &text, Job done = {});
    /// Searches again for the same text, as after a removal.
    void reloadFilteredAttendees(Job done = {});
    /// Takes one person off the matches, as adding them does. False when they were not there.
    bool removeFilteredAttendee(const MaybeText &ident);

    qsizetype numberOfFilteredAttendees() const { return m_filteredAttendees.size(); }
    std::optional<KVQAppointmentInvitee> appointmentInviteeAtIndex(qsizetype index) const;
    std::shared_ptr<Attendee> attendeeAtIndex(qsizetype index) const;

    qsizetype numberOfInvitees() const { return m_invitees ? m_invitees->numberOfInvitees() : 0; }
    bool canAddInvitee() const;
    bool addInvitee(const ScheduleItemInvitee::Ptr &invitee);
    bool removeInvitee(const ScheduleItemInvitee::Ptr &invitee);
    ScheduleItemInvitee::Ptr inviteeAtIndex(qsizetype index) const;
    /// Asks for the directory to be brought up to date in the background.
    void fetchAttendees();

private:
    std::shared_ptr<KVQScheduleItemInvitees> m_invitees;
    QString m_filterText;
    QList<Value::Object> m_filteredAttendees;
    /// Numbers the searches, so that one overtaken by a later one is dropped.
    int m_generation = 0;
    std::shared_ptr<SerialQueue> m_filterQueue = std::make_shared<SerialQueue>(u"Filter Queue"_s);
    Lifetime m_lifetime;
};

} // namespace qh
