/*
 * Keeps the polling module supplied with the selected event's survey ids and respondent token, and
 * launches surveys in it. Notifications drive the first part: they lead, mostly by way of a
 * credentials request, to `initializeSurveySDK`, which starts the module only when its token or
 * ids differ from the stored ones. Credentials live in `SurveyRespondent` and are read again at
 * each use, so a reply has to be saved before the module is started. Launching is separate: a URL
 * is resolved to a survey, given a context UUID and metadata, and handed to the module, and
 * failures mostly end in an alert.
 */
#include "events/surveys/KVQSurveyManager.h"

#include "database/DatabaseContexts.h"
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/Url.h"
#include "model/content/Survey.h"
#include "model/content/SurveyRespondent.h"
#include "model/event/Event.h"
#include "model/people/Organization.h"
#include "model/people/Person.h"
#include "model/schedule/Activity.h"
#include "model/users/User.h"
#include "platform/ApplicationState.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "polling/TXPTexts.h"
#include "sync/ScreenPorts.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "telemetry/KVQBugReporterManager.h"
#include "telemetry/KVQMetricsManager.h"

#include <QCryptographicHash>

namespace qh {

namespace {

/// The crash reporter's span of one start of the module, which the delegate ends.
const QString kPollingInitializationTransaction = u"polling_sdk_initialization"_s;

template <class... Arguments>
void surveyLog(const char *pattern, const Arguments &...arguments) {
    // The text is formatted first and then passed as an argument, so a percent sign in a message
    // or an id is not taken for a placeholder.
    logDebug("%@", u"SURVEY:"_s + formatText(QString::fromUtf8(pattern), arguments...));
}

} // namespace

void KVQSurveyStatusLog::surveyUpdate(const TXPSurveyState &state) {
    surveyLog("survey: %@ update with state: %d", state.surveyId, state.surveyState);
}

void KVQSurveyStatusLog::sdkInitialized() {
    // Closes the span that `initializeSurveySDK` opens just before it starts the module; the
    // failure callback below is the other way to close it.
    KVQBugReporterManager::sharedInstance().transactionCompletedWithIdentifier(kPollingInitializationTransaction);
    surveyLog("Survey SDK Initialized.");
}

void KVQSurveyStatusLog::sdkInitializationFailed(const QString &message) {
    KVQBugReporterManager::sharedInstance().transactionFailedWithIdentifier(kPollingInitializationTransaction, message);
    surveyLog("Survey SDK Intialization Failed with message: %@", message);
}

// Several of these notifications can arrive close together. That is harmless, because
// `initializeSurveySDK` skips a start when nothing has changed.
KVQSurveyManager::KVQSurveyManager() : m_http(QString()) {
    notifications().observe(kKVQDownSyncSuceeded, this, [this](const Notice &notice) {
        // A sync that left the survey table alone cannot have changed the ids. When it did touch
        // the table, the stored credentials are used without a new request.
        if (notice.userInfo.value(kTablesUpdatedAndNewKey).toTextList().contains(Survey::tableName()))
            initializeSurveySDK();
    });
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this, [this](const Notice &) {
        if (KVQIsEventSelected())
            fetchCredentialsAndInitialize();
    });
    notifications().observe(kReachabilityStatusChanged, this, [this](const Notice &notice) {
        if (notice.userInfo.value(kReachabilityIsOnlineKey).toBool() && KVQIsEventSelected())
            fetchCredentialsAndInitialize();
    });
    // Also makes up for starts that were refused while the app was inactive. No test for an event
    // is needed, as the method makes its own.
    notifications().observe(kApplicationDidBecomeActive, this,
                            [this](const Notice &) { fetchCredentialsAndInitialize(); });
}

void KVQSurveyManager::fetchCredentialsAndInitialize() {
    const MaybeText eventOid = Event::selectedEventOid();
    if (!eventOid)
        return;
    // The result is ignored on purpose: after a failed request the credentials already stored may
    // still do. The event is tested again because it can be closed before the reply comes.
    fetchAndPersistSurveyAuthInfoForEventOid(*eventOid, guarded(this, [this](bool) {
        if (KVQIsEventSelected())
            initializeSurveySDK();
    }));
}

QString KVQSurveyManager::surveyBaseUrl() {
    return KVQWebServiceClientHelper::surveysUrl();
}

MaybeText KVQSurveyManager::respondentAccessToken() {
    return SurveyRespondent(Event::selectedEventOid()).surveyToken;
}

QList<qint64> KVQSurveyManager::surveyIds() {
    return Survey::allSurveyIds();
}

bool KVQSurveyManager::validateSDKRat(const MaybeText &rat) {
    // A module without a token is never in step, even when no token is stored either; two absent
    // values must not pass for a match.
    const MaybeText current = TXPolling::getRAT();
    return current && current == rat;
}

bool KVQSurveyManager::validateSDKSurveyIds(const QList<qint64> &ids) {
    // No state at all means the module has nothing to compare, which is different from a state
    // with no surveys in it.
    const auto states = TXPolling::getSurveyState();
    if (!states)
        return false;
    QList<qint64> served;
    for (const auto &[id, state] : *states)
        served.append(id);
    QList<qint64> wanted = ids;
    // Sorted copies make the order irrelevant: 7, 3 matches 3, 7. Repeats still count, so 3, 3, 7
    // does not match 3, 7.
    std::sort(served.begin(), served.end());
    std::sort(wanted.begin(), wanted.end());
    return served == wanted;
}

bool KVQSurveyManager::validateSDKIsSynchronized() {
    // The ids are not looked up when the token already differs.
    return validateSDKRat(respondentAccessToken()) && validateSDKSurveyIds(surveyIds());
}

void KVQSurveyManager::initializeSurveySDK() {
    // Nothing is queued for later; the observer of the app becoming active tries again.
    if (!applicationIsActive()) {
        surveyLog("Aborting Survey Initialization... Application not Active");
        return;
    }
    if (validateSDKIsSynchronized()) {
        surveyLog("Skipping Survey Initialization... RAT and Survey IDs have not changed.");
        return;
    }
    // Opened only after both early returns, since a span for a start that never happens would not
    // be closed by the delegate.
    KVQBugReporterManager::sharedInstance().transactionStartedWithIdentifier(kPollingInitializationTransaction);
    TXPSurveyGroup group;
    group.surveysIds = surveyIds();
    group.rat = respondentAccessToken();
    // Set before the start, so that the module begins with the address that belongs to these
    // credentials.
    TXPolling::setBasePath(surveyBaseUrl());
    TXPolling::start(group, delegate);
}

void KVQSurveyManager::fetchAndPersistSurveyAuthInfoForEventOid(const QString &eventOid,
                                                                std::function<void(bool)> completion) {
    const SurveyRespondent stored(eventOid);
    // Stored credentials are enough only for a respondent without a user. Once a user oid is
    // stored the request is made each time, even with a token at hand. In the short case the
    // completion runs before this method returns.
    if (stored.surveyToken && stored.respondentId && !stored.userOid) {
        if (completion)
            completion(true);
        return;
    }
    m_http.enqueue(fetchAndPersistSurveyAuthInfoOperationForEventOid(eventOid, std::move(completion)));
}

HttpOperationPtr
KVQSurveyManager::fetchAndPersistSurveyAuthInfoOperationForEventOid(const QString &eventOid,
                                                                    std::function<void(bool)> completion) {
    const SurveyRespondent stored(eventOid);
    Value::Object fields;
    for (const auto &[name, value] :
         {std::pair{"survey_token", stored.surveyToken}, std::pair{"respondent_id", stored.respondentId},
          std::pair{"user_oid", stored.userOid}}) {
        // Absent values are left out of the form instead of being sent as empty text, so a first
        // request may carry no fields at all.
        if (value)
            fields.insert(QString::fromLatin1(name), *value);
    }
    const QString url =
        formatText("%@/client/v3/events/%@/respondents", KVQWebServiceClientHelper::plinthworksUrl(), eventOid);
    HttpRequest request = m_http.requestSerializer.multipartRequest(url, fields, {});
    // With both a respondent and a user known, the request updates that respondent. If either is
    // missing, the method set by the serializer stays.
    if (lf_hasText(stored.respondentId) && lf_hasText(stored.userOid))
        request.method = u"PUT"_s;
    // The user oid is captured when the request is built, so that the reply can be matched with
    // whoever asked for it.
    return m_http.operationWithRequest(
        request, guarded(this, [eventOid, completion, askedFor = stored.userOid](const HttpReply &reply) {
            // Each way out of this handler goes through here, so the completion hears exactly one
            // result per reply. It may be empty.
            const auto finish = [&completion](bool stored) {
                if (completion)
                    completion(stored);
            };
            if (reply.error) {
                surveyLog("Error requesting survey auth credentials: %@", reply.error->description());
                return finish(false);
            }
            if (!reply.object.isObject()) {
                surveyLog("Expected response object to be NSDictionary, instead got: %@", jsonTypeName(reply.object));
                return finish(false);
            }
            // Read anew instead of reusing the earlier copy, because the stored respondent may
            // have changed while the request was under way.
            SurveyRespondent respondent(eventOid);
            // Credentials asked for by someone who has signed out since are theirs, not those of whoever uses the
            // device now, who asks for their own.
            if (askedFor && respondent.userOid != askedFor) {
                surveyLog("Survey auth credentials came for a user who is no longer signed in; they are dropped.");
                return finish(false);
            }
            if (!respondent.updateSurveyRespondentWithAuthDict(reply.object)) {
                // The stored ones stay: the respondent's answers are filed under them.
                surveyLog("Survey auth credentials lack a respondent id or a survey token; the stored ones stay.");
                return finish(false);
            }
            // Saved before anyone is told: the observers and the completion read the respondent
            // from the store, and `initializeSurveySDK` would otherwise start with the old token.
            respondent.saveRespondent();
            notifications().post(kKVQSurveyRespondentUpdated, {{u"survey_respondent"_s, Value::boxing(respondent)}});
            finish(true);
        }));
}

// Derives the UUID from its arguments alone, so launching the same survey for the same entity in
// the same event gives the same context again. Without an entity, the event and survey ids alone
// decide. Changing the order or the form of the hashed text would give existing contexts new
// UUIDs.
QUuid KVQSurveyManager::contextUUIDSeededWithEventOid(const QString &eventOid, const QString &surveyId,
                                                      const MaybeText &entityOid) {
    QByteArray digest = QCryptographicHash::hash((eventOid + surveyId + entityOid.value_or(QString())).toUtf8(),
                                                 QCryptographicHash::Md5);
    // An MD5 digest has the 16 bytes of a UUID, but two of them must carry its version and
    // variant. The high half of byte 6 becomes 3, so 0xAB turns into 0x3B; the top two bits of
    // byte 8 become 10, so 0xFF turns into 0xBF.
    digest[6] = char((digest[6] & 0x0F) | 0x30);
    digest[8] = char((digest[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(digest);
}

// Answers nothing for a missing argument, an unknown table or a record that is not found.
// `launchSurvey` then goes ahead without metadata.
std::optional<Value::Object> KVQSurveyManager::metadataForEntityWithOid(const MaybeText &oid,
                                                                        const MaybeText &tableName) {
    if (!oid || !tableName)
        return std::nullopt;
    // A lead is described by its oid alone, without a database lookup, so its existence is not
    // checked.
    if (*tableName == u"leads"_s)
        return Value::Object{{u"entityOid"_s, *oid}, {u"entityType"_s, u"Lead"_s}};
    const KVQDatabaseQueue queue = currentEventDatabaseQueue();
    // Generic, because the three record types share only the name of the method; it also covers a
    // lookup that found nothing.
    const auto metadataOf = [](const auto &entity) -> std::optional<Value::Object> {
        if (!entity)
            return std::nullopt;
        return entity->surveyMetadata();
    };
    if (*tableName == Activity::tableName())
        return metadataOf(Activity::findInDatabaseQueue(queue, oid));
    if (*tableName == Person::tableName())
        return metadataOf(Person::findInDatabaseQueue(queue, oid));
    if (*tableName == Organization::tableName())
        return metadataOf(Organization::findInDatabaseQueue(queue, oid));
    return std::nullopt;
}

void KVQSurveyManager::launchSurveyForUrl(const QString &url, std::function<void(bool)> completion) {
    const std::optional<Url> route = Url::fromString(url);
    // A URL that cannot be parsed gives an empty query instead of an early return, so
    // `launchSurvey` stays the one place that reports to the user and the caller.
    const Value::Object query = route ? route->queryParameters().value_or(Value::Object()) : Value::Object{};
    const QString externalId = query.value(u"external_id"_s).toText();
    const MaybeText entityOid = query.value(u"entity_oid"_s).asText();
    const MaybeText tableName = query.value(u"entity_table_name"_s).asText();
    const Survey::Ptr survey = Survey::findBySurveyId(externalId);
    // Called even for a null survey, since it shows the alert and completes. The metric below
    // needs a survey, and it records the attempt to open one, not its success.
    launchSurvey(survey, entityOid, tableName, std::move(completion));
    if (!survey)
        return;
    // The metric of a simple survey leaves out the entity, although the launch above was given it.
    const bool isSimple = survey->surveyType == kSurveyTypeSimple;
    KVQMetricsManager::sharedInstance().logMetric(
        u"event_survey_action"_s, {{u"entity_table_name"_s, isSimple ? QString() : lf_coalesceString(tableName)},
                                   {u"entity_oid"_s, isSimple ? QString() : lf_coalesceString(entityOid)},
                                   {u"type"_s, lf_coalesceString(survey->surveyType)},
                                   {u"core_survey_id"_s, externalId},
                                   {u"survey_oid"_s, lf_coalesceString(survey->oid)},
                                   {u"action"_s, u"open"_s}});
}

void KVQSurveyManager::showUnavailable(const QString &message, std::function<void(bool)> completion) {
    // The caller hears `false` through the alert's completion and not at once, so whatever it does
    // next does not compete with the alert.
    port<AlertPresenter>().presentAlert({QString(), message, {{u"OK"_s}}}, [completion] {
        if (completion)
            completion(false);
    });
}

void KVQSurveyManager::launchSurvey(const std::shared_ptr<Survey> &survey, const MaybeText &entityOid,
                                    const MaybeText &tableName, std::function<void(bool)> completion) {
    // The id is tested separately because it is dereferenced below. A null survey, a survey that
    // is not ready and one without an id all end in the same alert.
    if (!survey || !survey->isReadyForLaunch() || !survey->tavixSurveyId) {
        const QString surveyId = survey && survey->tavixSurveyId ? QString::number(*survey->tavixSurveyId) : QString();
        // Only the log tells the reasons apart. Disabled is tested first, so a survey that is both
        // disabled and not live is logged as disabled.
        if (survey && !survey->isEnabled())
            surveyLog("Failed To Launch Survey '%@': Survey Disabled", surveyId);
        else if (survey && !survey->isLive())
            surveyLog("Failed To Launch Survey '%@': Survey Is Not Live (checked via survey object from Plinthworks)",
                      surveyId);
        // A null survey has no type, so the message calls it a survey.
        const bool isPoll = survey && survey->surveyType == kSurveyTypePolling;
        return showUnavailable(
            formatText(QuillhavenStrings::SurveyTypeNotCurrentlyAvailable(), isPoll ? u"poll"_s : u"survey"_s),
            std::move(completion));
    }
    const qint64 surveyId = *survey->tavixSurveyId;
    const QUuid context = contextUUIDSeededWithEventOid(Event::selectedEventOid().value_or(QString()),
                                                        QString::number(surveyId), entityOid);
    surveyLog("Attempting to launch survey with SDK surveyId: '%@' contextUUID: '%@'", surveyId, uuidText(context));
    // Missing metadata does not stop the launch; the module then gets an empty JSON value.
    const std::optional<Value::Object> metadata = metadataForEntityWithOid(entityOid, tableName);
    // The completion is captured by copy, because the reply comes through the module's callback
    // and each of its outcomes needs it.
    TXPolling::launchSurvey(surveyId, TXPSessionContext{context}, metadata ? jsonFromValue(*metadata) : TXPJson(),
                            guarded(this, [this, completion](qint64 id, bool success, const MaybeError &error) {
                                if (success) {
                                    surveyLog("Successfully Launched Survey '%@'", id);
                                    if (completion)
                                        completion(true);
                                    return;
                                }
                                surveyLog("Failed To Launch Survey '%@': %@", id,
                                          error ? error->description() : QString());
                                // With no screen left to show it over, the person has gone on: nothing is said.
                                if (error && error->is(TXP_SURVEY_ERROR_DOMAIN, 2102)) {
                                    // The caller still hears `false`, directly, as there is no
                                    // alert to wait for.
                                    if (completion)
                                        completion(false);
                                    return;
                                }
                                showUnavailable(QuillhavenStrings::SurveyNotCurrentlyAvailable(), completion);
                            }));
}

} // namespace qh
