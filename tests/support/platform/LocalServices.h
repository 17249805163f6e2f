#pragma once

#include "platform/Value.h"
#include "platform/chat/ChatTransport.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

class QProcess;

namespace qh::test {

/// Names in the content of the local services. All four events have the same oids for their rows.
namespace sample {

inline const QString kEvent = u"northlight"_s; ///< Yesterday to tomorrow, in `kEventZone`.
inline const char *const kEventZone = "Europe/Copenhagen";
inline const QString kPastEvent = u"tidewater"_s;
inline const QString kFutureEvent = u"canopy"_s;
inline const QString kPrivateEvent = u"ember"_s;
inline const QString kPrivateEventCode = u"kindling"_s;

// Accounts, by ident. As a contact each has the oid "contact-<ident>".
inline const QString kAttendee = u"maya"_s;
inline const QString kPatron = u"jonas"_s;      ///< An attendee in `kPatronGroup`.
inline const QString kOrganizer = u"priya"_s;   ///< Organises all events; her profile is not public.
inline const QString kEventOnly = u"tomas"_s;   ///< His token is limited to `kEvent`.
inline const QString kNewcomer = u"nora"_s;     ///< Belongs to no event.
inline const QString kBlockedUser = u"felix"_s; ///< Blocked from `kEvent`.
inline const QString kAdmin = u"ines"_s;        ///< Support staff: an admin of the app, attending `kEvent`.
inline const QString kPatronGroup = u"group-patrons"_s;

// Rows. Others count from 1: "talk-1", "person-1", "org-1", "track-1", "room-1".
inline const QString kKeynote = u"keynote-2"_s;        ///< On the middle day, 9:00 to 9:50.
inline const QString kParentSession = u"workshop-2"_s; ///< On the middle day; parts "workshop-2-1" to "workshop-2-3".
inline const QString kPatronSession = u"patrons-2"_s;  ///< On the middle day; restricted to `kPatronGroup`.
inline const QString kWelcomePage = u"page-welcome"_s;

} // namespace sample

/// Runs `quillhaven-services` on a free loopback port with a fresh data folder, for as long as it lives.
/// Calls block without turning the event loop, and throw when the services refuse them.
class LocalServices {
public:
    struct Options {
        int sessions = 200;
        std::optional<QDate> today; ///< The sample event's middle day, when it is not the real day.
        /// Uses the services that another process runs on this port; they are neither started nor ended here.
        std::optional<int> runningOn;
        /// The folder of a running `Broker`, for the chat service.
        std::optional<QString> brokerFolder;
    };

    /// Picks among the coming requests.
    struct Match {
        QString path;   ///< Any part of the path; empty for all.
        QString method; ///< Empty for all. Mind that a download sends HEAD before GET.
        int nth = 1;    ///< The first matching request to pick.
        int times = 1;  ///< How many to pick from there on, or `kAlways`.
    };
    static constexpr int kAlways = -1;

    struct Request {
        QString method;
        QString path;
        Value query;   ///< Also holds the fields of a form.
        Value body;    ///< A JSON body.
        Value headers; ///< By lower-case name.
        int status;
    };

    struct Reply {
        int status;
        QByteArray body;
        Value json;
        Value headers; ///< By lower-case name.
    };

    LocalServices();
    explicit LocalServices(const Options &options);
    ~LocalServices();

    /// Such as "http://127.0.0.1:41234".
    QString origin() const;
    /// Ends the program, so that connections are refused; `start` brings it back with its port and its state.
    void stop();
    void start();
    /// The folder that holds the program's state.
    QString dataFolder() const { return m_data.path(); }
    /// Moves the services' clock forward, as if so many seconds had passed: later changes, and the date that each
    /// answer carries, are that much later.
    void advanceClock(int seconds) const;

    /// Sends a request as a client would. `target` is a path with its query, or a whole URL of the services.
    /// A reply that never came whole has status 0.
    Reply send(const QString &method, const QString &target, const Value &jsonBody = {},
               const Value::Object &headers = {}) const;

    // The directory. These calls, like all below, leave no trace in the request log and meet no faults.

    /// The directory record, with "database_url" even for a private event.
    Value::Object eventRecord(const QString &event = sample::kEvent) const;
    /// Sets fields of the directory record: "features", "published", "invite_only", "is_hidden" and so on.
    void changeEvent(const Value::Object &fields, const QString &event = sample::kEvent) const;
    /// Sets the version-support document.
    void setVersionSupport(const Value::Object &document) const;

    // Content.

    /// Writes the event's encrypted database, as a download would deliver it now, to a file.
    void writeDatabase(const QString &path, const QString &event = sample::kEvent) const;
    Value::Array query(const QString &sql, const QString &event = sample::kEvent) const;
    /// Inserts the rows, or sets the given columns of those whose "oid" exists. A summary lists tables by name.
    void putRows(const QString &table, const Value::Array &rows, const QString &event = sample::kEvent) const;
    void putRow(const QString &table, const Value::Object &row, const QString &event = sample::kEvent) const;
    void deleteRows(const QString &table, const QStringList &oids, const QString &event = sample::kEvent) const;
    /// Makes the summary answer "full_database" to every client whose content is older than now. A name given names
    /// the database file in the event's package from then on.
    void demandFullDatabase(const QString &event = sample::kEvent, const QString &packagedName = {}) const;
    /// Merges into the theme's "colors" and "images".
    void changeTheme(const Value::Object &patch, const QString &event = sample::kEvent) const;
    /// Publishes an announcement and gives its oid. The sample event starts with four.
    QString announce(const QString &message, const QString &route = {}, const QString &event = sample::kEvent) const;
    /// "platform" and "ident" by device token.
    Value::Object subscriptions(const QString &event = sample::kEvent) const;

    // Accounts.

    /// A code such as the sign-in page hands out; it serves once. With an event, its token is limited to that.
    QString authorizationCode(const QString &ident = sample::kAttendee, const QString &event = {}) const;
    /// The reply of a token exchange: "access_token", "user_ident" and perhaps "limited_to".
    Value::Object tokenInfo(const QString &ident = sample::kAttendee) const;
    QString accessToken(const QString &ident = sample::kAttendee) const;
    /// The broker credentials that the chat service hands the account, for publishing under `identity`.
    ChatCredentials chatCredentials(const QString &ident, const QString &identity) const;
    void revokeTokens(const QString &ident = sample::kAttendee) const;
    /// The reply of the profile request.
    Value::Object profile(const QString &ident = sample::kAttendee) const;
    /// Sets "first_name", "is_public", "groups" (by event), the oid lists "events", "blocked", "organizes" and so on.
    void changeAccount(const QString &ident, const Value::Object &fields) const;

    // Uploaded rows, in their wire form and unwrapped. A collection is "bookmarks", "schedule_items",
    // "schedule_item_invitees", "ratings", "notes", "checkins", "photos" or "shares".

    Value::Array userRows(const QString &collection, const QString &ident = sample::kAttendee,
                          const QString &event = sample::kEvent) const;
    /// Stores a row as another device of that user would, and gives it.
    Value::Object putUserRow(const QString &collection, const Value::Object &row,
                             const QString &ident = sample::kAttendee, const QString &event = sample::kEvent) const;
    void deleteUserRow(const QString &collection, const QString &oid, const QString &ident = sample::kAttendee,
                       const QString &event = sample::kEvent) const;
    /// Answers an invitation ("accepted" or "declined") as the invitee would on a device of their own.
    Value::Object answerInvitation(const QString &oid, const QString &state, const QString &ident,
                                   const QString &event = sample::kEvent) const;
    /// Makes one account share its details with another.
    void shareContact(const QString &giver, const QString &receiver, const QString &event = sample::kEvent) const;

    // Leads. `kPatron` gathers them at the stand of "org-1", which has a lead survey.

    /// The leads that the event's exhibitors have received, each with "received", the number of times it was sent.
    Value::Array leads(const QString &event = sample::kEvent) const;
    /// How many there are, without them.
    int leadCount(const QString &event = sample::kEvent) const;
    /// The text of an attendee's badge, as its code holds it.
    static QString badgeCode(const QString &ident, const QString &event = sample::kEvent) {
        return u"kvquillhaven://detail/?tableName=attendees&oid=attendee-"_s + ident + u"&eventOid="_s + event;
    }

    // The attendee directory: some 300 made-up people, idents "a1" to "a300", and the accounts that attend.

    /// Sets "page_size" (100 unless set), "search_view", and "preparing", the number of requests to answer with 202.
    void changeAttendeeDirectory(const Value::Object &settings, const QString &event = sample::kEvent) const;
    /// Adds or changes people, each with a new generation: an "ident" (absent for a new made-up person), profile
    /// fields such as "first_name" or "organization_name", and "visible". Gives their idents in order.
    QStringList putAttendees(const Value::Array &attendees, const QString &event = sample::kEvent) const;
    /// Adds so many more made-up people.
    QStringList addAttendees(int count, const QString &event = sample::kEvent) const;
    void removeAttendee(const QString &ident, const QString &event = sample::kEvent) const;

    // Traffic.

    /// The requests so far whose path contains the text, oldest first. A stalled one is listed as soon as it is held.
    QList<Request> requests(const QString &path = {}) const;
    /// The same as "GET /path" lines.
    QStringList requestLines(const QString &path = {}) const;
    void clearRequests() const;

    /// Answers with an error status. The services do not act on the request.
    void fail(const Match &match, int status = 500) const;
    /// Answers with this body, whatever it is, as JSON unless another content type is given. The services do not act on
    /// the request.
    void answer(const Match &match, const QByteArray &body, int status = 200, const QString &type = {}) const;
    /// The services act, but answer with this body, as JSON unless another content type is given.
    void replaceAnswer(const Match &match, const QByteArray &body, int status = 200, const QString &type = {}) const;
    /// The services act, but hold the reply, or the body after some bytes, until `release`.
    void stall(const Match &match, std::optional<int> afterBytes = {}) const;
    /// The same after some bytes of the body, but a byte a second goes on meanwhile, so that a client with an idle
    /// time-out waits as long as it takes.
    void trickle(const Match &match, int afterBytes) const;
    /// The services act, but close the connection after some bytes of the body; half of it unless given.
    void cutOff(const Match &match, std::optional<int> afterBytes = {}) const;
    /// The services act, but their reply carries this "Date", as a server whose clock is wrong would send. With a body,
    /// the services answer it instead, as `answer` does.
    void redate(const Match &match, const QDateTime &date, const std::optional<QByteArray> &body = {}) const;
    void release() const;
    /// Drops all faults and releases what is held.
    void clearFaults() const;

private:
    Value control(const QString &method, const QString &path, const Value::Object &body = {}) const;
    void addFault(const Match &match, Value::Object fault) const;

    Options m_options;
    QTemporaryDir m_data;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

} // namespace qh::test
