#include "sync/attendees/KVQAttendeeListDownloadOperation.h"

#include "database/DatabaseContexts.h"
#include "database/sql/TemporaryValues.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/people/Attendee.h"
#include "model/people/Contact.h"
#include "model/people/KVQAttendeeListResult.h"
#include "model/users/User.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/http/HttpMessage.h"
#include "platform/http/Origin.h"
#include "platform/http/UrlError.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "sync/http/ResponseSerializer.h"
#include "sync/scheduler/KVQSyncHelper.h"
#include "telemetry/KVQProfiler.h"

#include <QUrl>

#include <algorithm>

namespace qh {
namespace {

const QString kPageSection = u"download attendee page"_s;
const QString kParseSection = u"parse attendees"_s;
const QString kAccessTokenHeader = u"Access-Token"_s;

/// The stored value of an event setting is replaced, never added to, so that a restart reads the last one.
void replaceUserSetting(const QString &key, const QString &value) {
    KVQSettingsHelper::removeSettingForKey(key);
    KVQSettingsHelper::setValue(value, key, true);
}

/// The URLs between commas. A comma inside a URL is kept percent-encoded, which names the same page, so that the text
/// splits into whole URLs at its commas alone, as anyone who reads the setting splits it.
QString joinedUrls(const QStringList &urls) {
    QStringList escaped;
    for (const QString &url : urls)
        escaped.append(QString(url).replace(u","_s, u"%2C"_s));
    return escaped.join(u',');
}

/// Whether an entry could be stored: an object with an ident, an oid and a generation that a directory reaches.
bool isReadableEntry(const Value &entry) {
    return entry.isObject() && lf_hasText(entry["ident"].asText()) && lf_hasText(entry["oid"].asText()) &&
           Attendee::generationOf(entry).has_value();
}

Error unsafeUrlError(const QString &url) {
    Error error = urlError(kUrlErrorBadUrl);
    error.message = u"The attendee directory named a page outside its own service."_s;
    error.userInfo.insert(u"url"_s, url);
    return error;
}

} // namespace

KVQAttendeeListDownloadOperation::KVQAttendeeListDownloadOperation()
    : KVQBackgroundOperation(u"Attendee Sync Operation"_s), m_httpClient(KVQWebServiceClientHelper::attendeesUrl()),
      m_queue(std::make_shared<SerialQueue>(u"Attendee fetch queue"_s)) {
    m_httpClient.setCompletionQueue(m_queue);
}

BackgroundOperations KVQAttendeeListDownloadOperation::operations() {
    return {std::make_shared<KVQAttendeeListDownloadOperation>()};
}

QString KVQAttendeeListDownloadOperation::baseSyncUrlWithEventOid(const QString &eventOid) {
    return formatText("/attendee_directory/%@/sync", urlEscape(eventOid));
}

QString KVQAttendeeListDownloadOperation::buildSyncUrl() {
    const Event::Ptr event = Event::selectedEvent();
    QString url =
        getCachedSyncUrl().value_or(baseSyncUrlWithEventOid(event ? event->oid.value_or(QString()) : QString()));
    if (event && lf_hasText(event->eventSecret))
        url = lf_stringByAppendingQueryString(url, u"secret="_s + lf_stringByEncodingURLParameter(*event->eventSecret));
    return url;
}

std::optional<QStringList> KVQAttendeeListDownloadOperation::getCachedRemainingSyncUrls() {
    const MaybeText joined = KVQSettingsHelper::settingValueForName(kRemainingAttendeeSyncUrlsSetting);
    if (!joined)
        return std::nullopt;
    return joined->split(u',', Qt::SkipEmptyParts);
}

QStringList KVQAttendeeListDownloadOperation::getRemainingUrlsFromResponse(const Value &response) {
    QStringList urls;
    for (const Value &remaining : response["remaining"].toArray()) {
        if (const MaybeText page = remaining.asText(); lf_hasText(page))
            urls.append(*page);
    }
    return urls;
}

MaybeText KVQAttendeeListDownloadOperation::nextSyncUrlFromResponse(const Value &response) {
    return response["next_sync"].asText();
}

MaybeText KVQAttendeeListDownloadOperation::getCachedSyncUrl() {
    return KVQSettingsHelper::settingValueForName(kNextAttendeeSyncUrlSetting);
}

void KVQAttendeeListDownloadOperation::execute() {
    m_eventOid = Event::selectedEventOid().value_or(QString());
    if (m_eventOid.isEmpty()) {
        m_didFail = true;
        return finishedExecuting();
    }
    m_queue->async([self = sharedAs<KVQAttendeeListDownloadOperation>()] { self->downloadAttendees(); });
}

void KVQAttendeeListDownloadOperation::downloadAttendees() {
    const std::scoped_lock lock(m_lock);
    if (m_working)
        return;
    m_working = true;
    m_remainingSyncUrls = getCachedRemainingSyncUrls().value_or(QStringList());
    if (!m_remainingSyncUrls.isEmpty())
        fetchNextPage(m_remainingSyncUrls.first(), false);
    else
        fetchNextPage(buildSyncUrl(), true);
}

bool KVQAttendeeListDownloadOperation::isServiceUrl(const QString &url) const {
    return isSameOrigin(QUrl(m_httpClient.absoluteUrl(url)), QUrl(m_httpClient.baseUrl()));
}

void KVQAttendeeListDownloadOperation::fetchNextPage(const QString &url, bool isInitialSyncRequest) {
    // Page and next-run URLs come from the service, and only the service may receive the user's token.
    if (!isServiceUrl(url))
        return downloadDidFailWithError(unsafeUrlError(url));

    KVQProfiler_BeginProfileSection(kPageSection);
    HttpRequest request = m_httpClient.request(u"GET"_s, url);
    request.followsRedirects = false;
    if (const UserPtr user = User::eventUser(); user && user->isAuthenticated())
        request.headers.set(kAccessTokenHeader, user->accessToken());
    m_httpClient.enqueue(m_httpClient.operationWithRequest(
        std::move(request), [self = sharedAs<KVQAttendeeListDownloadOperation>(), url, isInitialSyncRequest](
                                const HttpReply &reply) { self->pageDidArrive(url, isInitialSyncRequest, reply); }));
}

void KVQAttendeeListDownloadOperation::pageDidArrive(const QString &url, bool isInitialSyncRequest,
                                                     const HttpReply &reply) {
    if (reply.error) {
        KVQProfiler_AbortProfileSection(kPageSection);
        if (isInitialSyncRequest || !isRefusedPage(*reply.error))
            return downloadDidFailWithError(*reply.error);
        // The rest of the pages are still read, but the run ends as a failure that moves neither the next address
        // nor the pages left past the refused one, so that a later run asks again for what it held.
        logError("The attendee directory refused a page, which a later run asks for again: %@", *reply.error);
        m_pageRefusal = *reply.error;
        m_refusedPages.append(url);
        return continueWithRemainingPages(false);
    }
    KVQProfiler_EndProfileSection(kPageSection);
    if (isCancelled())
        return endQuietly();
    // Not ready yet: the stored state stays, so the next run asks again.
    if (reply.statusCode() == 202)
        return endQuietly();
    if (!isAttendeePage(reply.object, isInitialSyncRequest))
        return downloadDidFailWithError(urlError(kUrlErrorCannotDecodeContentData));

    if (isInitialSyncRequest) {
        m_remainingSyncUrls = getRemainingUrlsFromResponse(reply.object);
        m_nextFullSyncUrl = nextSyncUrlFromResponse(reply.object);
        // Checked now, so that no URL that could never be followed is stored.
        for (const QString &page : m_remainingSyncUrls + QStringList{m_nextFullSyncUrl.value_or(QString())}) {
            if (!page.isEmpty() && !isServiceUrl(page))
                return downloadDidFailWithError(unsafeUrlError(page));
        }
    }

    bool hasChangedAttendees = false;
    if (!parseAttendeeListPage(reply.object, hasChangedAttendees))
        return downloadDidFailWithError({kDatabaseErrorDomain, 0, u"The attendee directory could not be stored."_s});

    // Only now, with its rows committed, does a page count as done.
    if (!isInitialSyncRequest) {
        const std::scoped_lock lock(m_lock);
        m_remainingSyncUrls.removeOne(url);
        saveRemainingSyncUrls();
    }

    continueWithRemainingPages(hasChangedAttendees);
}

void KVQAttendeeListDownloadOperation::continueWithRemainingPages(bool hasChangedAttendees) {
    for (const QString &page : std::as_const(m_remainingSyncUrls)) {
        if (m_refusedPages.contains(page))
            continue;
        m_queue->async(
            [self = sharedAs<KVQAttendeeListDownloadOperation>(), page] { self->fetchNextPage(page, false); });
        return;
    }
    if (m_pageRefusal) {
        // The next run starts again from the address that this one started from, whose answer lists the refused
        // pages anew; a page that the service no longer has then holds nothing back.
        const std::scoped_lock lock(m_lock);
        m_remainingSyncUrls.clear();
        saveRemainingSyncUrls();
        return downloadDidFailWithError(*m_pageRefusal);
    }
    {
        const std::scoped_lock lock(m_lock);
        saveNextSyncURL();
    }
    downloadDidCompleteWithResults(hasChangedAttendees);
}

bool KVQAttendeeListDownloadOperation::isAttendeePage(const Value &page, bool isInitialSyncRequest) {
    // A page whose rows are not where they are read, or no row of which could be stored, fails, so that it comes again
    // rather than the next address moving past its changes; a row that could not among others is passed over.
    const Value attendees = page["attendees"];
    if (!attendees.isArray())
        return false;
    const Value::Array entries = attendees.toArray();
    if (!entries.isEmpty() && std::none_of(entries.begin(), entries.end(), isReadableEntry))
        return false;
    if (!isInitialSyncRequest)
        return true;
    // What the first answer says of the rest is stored, and so read whole or not at all: a further page that names no
    // address would otherwise be dropped and the next address moved past it.
    const Value remaining = page["remaining"];
    if (!remaining.isNull() && !remaining.isArray())
        return false;
    const Value::Array pages = remaining.toArray();
    const Value next = page["next_sync"];
    return std::all_of(pages.begin(), pages.end(), [](const Value &url) { return lf_hasText(url.asText()); }) &&
           (next.isNull() || next.isText());
}

bool KVQAttendeeListDownloadOperation::isRefusedPage(const Error &error) {
    // 401 and 403 refuse the whole directory to this user, not the page.
    const qint64 status = error.userInfo.value(kHttpStatusCodeErrorKey).toInteger();
    return isRefusalStatus(status) && status != 401 && status != 403;
}

bool KVQAttendeeListDownloadOperation::parseAttendeeListPage(const Value &page, bool &hasChangedAttendees) {
    const Value::Array entries = page["attendees"].toArray();
    saveAttendeeListDisplayModeSetting(page["search_view"]);
    if (entries.isEmpty())
        return true;

    KVQProfiler_BeginProfileSection(kParseSection);
    const std::vector<std::shared_ptr<Attendee>> attendees = parseAttendeesFromServerAttendeeDirectory(entries);
    KVQProfiler_EndProfileSection(kParseSection);
    if (!writeAttendeeCache(attendees))
        return false;
    totalRecordsProcessed += qint64(attendees.size());
    hasChangedAttendees = !attendees.empty();
    return true;
}

std::vector<std::shared_ptr<Attendee>>
KVQAttendeeListDownloadOperation::parseAttendeesFromServerAttendeeDirectory(const Value::Array &entries) {
    const KVQDatabaseQueue queue =
        LFDataObjectManagedContextManager::lfDataObjectAttendeesManagedContextForEvent(m_eventOid).queue;
    return queue.inDatabase([&](KVQDatabase &db) {
        QHash<QString, Contact::Ptr> contacts;
        for (const Contact::Ptr &contact : Contact::allObjectsInDatabase(db))
            contacts.insert(contact->oid.value_or(QString()), contact);

        // The page's stored attendees in one read, however large the directory.
        QHash<QString, Attendee::Ptr> stored;
        {
            Value::Array idents;
            for (const Value &entry : entries)
                idents.append(entry["ident"]);
            const TemporaryValues wanted(db, idents);
            for (const Attendee::Ptr &attendee :
                 Attendee::findObjectsInDatabase(db, u"ident IN (%1)"_s.arg(wanted.selection()), {})) {
                if (attendee->ident && !stored.contains(*attendee->ident))
                    stored.insert(*attendee->ident, attendee);
            }
        }

        QHash<QString, bool> seen;
        std::vector<std::shared_ptr<Attendee>> changed;
        for (const Value &entry : entries) {
            // An entry that could never be stored is passed over, so that it cannot hold the directory back.
            if (!entry.isObject() || !lf_hasText(entry["ident"].asText()) || !lf_hasText(entry["oid"].asText())) {
                logError("Skipped an attendee directory entry without ident or oid");
                continue;
            }
            // An ident that comes twice in a page is looked up again, as it would be on its own.
            const QString ident = *entry["ident"].asText();
            if (!Attendee::generationOf(entry)) {
                logWarn("Passed over the directory entry of %@, whose generation no directory reaches", ident);
                continue;
            }
            const bool isRepeated = std::exchange(seen[ident], true);
            Attendee::Ptr attendee = isRepeated ? Attendee::findByIdent(db, ident) : stored.take(ident);
            if (attendee) {
                if (!Attendee::tryUpdateAttendee(*attendee, entry))
                    continue;
            } else {
                attendee = Attendee::lf_createWithJSONObject(entry);
                if (!attendee)
                    continue;
            }
            if (const Contact::Ptr contact = contacts.value(attendee->contactId.value_or(QString())))
                attendee->mergeContact(*contact);
            changed.push_back(std::move(attendee));
        }
        return changed;
    });
}

bool KVQAttendeeListDownloadOperation::writeAttendeeCache(const std::vector<std::shared_ptr<Attendee>> &attendees) {
    const KVQDatabaseQueue queue =
        LFDataObjectManagedContextManager::lfDataObjectAttendeesManagedContextForEvent(m_eventOid).queue;
    if (!queue)
        return false;
    // Each row is written on its own save point: one that the database refuses is left out, or it would fail every
    // run and bring the same page back for ever. A failure of the database itself ends the run.
    return queue.batchItemsInTransaction(
        attendees, kWriteSliceSize, [](KVQDatabase &db, bool &stop, const std::shared_ptr<Attendee> &attendee) {
            if (!db.executeUpdate(u"SAVEPOINT attendee"_s)) {
                logError("Could not store attendee %@: %@", attendee->ident, db.lastError());
                stop = true;
                return;
            }
            MaybeError error;
            if (attendee->updateDatabase(db, &error)) {
                db.executeUpdate(u"RELEASE attendee"_s);
                return;
            }
            db.executeStatements(u"ROLLBACK TO attendee; RELEASE attendee"_s);
            if (error && isRefusedWrite(*error)) {
                logError("Attendee %@ could not be stored and is left out: %@", attendee->ident, error);
                return;
            }
            logError("Could not store attendee %@: %@", attendee->ident, error);
            stop = true;
        });
}

void KVQAttendeeListDownloadOperation::downloadDidCompleteWithResults(bool results) {
    m_working = false;
    if (results)
        notifications().post(kAttendeeNotificationsAttendeesDidSync, {}, this);
    m_didFail = false;
    KVQSyncHelper::updateLastSuccessfulSyncTimestampForSync(kSyncAttendeeTimestamp, m_eventOid);
    finishedExecuting();
}

void KVQAttendeeListDownloadOperation::downloadDidFailWithError(const Error &error) {
    // A visitor's request and one of an attendee the directory leaves out are refused by design; the list says so.
    const auto status = error.userInfo.value(kHttpStatusCodeErrorKey).toInteger();
    const bool isSignedIn = KVQIsAuthenticatedUser();
    if ((status == 401 && !isSignedIn) || (status == 403 && isSignedIn))
        logInfo("The attendee directory is not open to %@: %@", isSignedIn ? "this attendee" : "visitors", error);
    else
        logError("The attendee directory download failed: %@", error);
    notifications().post(kAttendeeNotificationsAttendeesDidSync,
                         {{kAttendeeNotificationsErrorKey, Value::boxing(error)}}, this);
    m_didFail = true;
    finishedExecuting();
    m_working = false;
}

void KVQAttendeeListDownloadOperation::endQuietly() {
    m_didFail = true;
    finishedExecuting();
    m_working = false;
}

void KVQAttendeeListDownloadOperation::saveRemainingSyncUrls() {
    if (m_remainingSyncUrls.isEmpty())
        KVQSettingsHelper::removeSettingForKey(kRemainingAttendeeSyncUrlsSetting);
    else
        replaceUserSetting(kRemainingAttendeeSyncUrlsSetting, joinedUrls(m_remainingSyncUrls));
}

void KVQAttendeeListDownloadOperation::saveNextSyncURL() {
    if (lf_hasText(m_nextFullSyncUrl))
        replaceUserSetting(kNextAttendeeSyncUrlSetting, *m_nextFullSyncUrl);
}

void KVQAttendeeListDownloadOperation::saveAttendeeListDisplayModeSetting(const Value &mode) {
    if (const MaybeText text = mode.asText(); lf_hasVisibleText(text))
        replaceUserSetting(kAttendeeListDisplayModeSetting, *text);
}

} // namespace qh
