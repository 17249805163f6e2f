#pragma once

#include "platform/Owner.h"
#include "polling/TXPolling.h"
#include "sync/http/KVQBaseHttpClient.h"

namespace qh {

class Survey;

/// Posted after new respondent credentials were stored; {"survey_respondent": the boxed `SurveyRespondent`}.
inline const QString kKVQSurveyRespondentUpdated = u"KVQSurveyRespondentUpdated"_s;

/// The event launch manager's part as the module's delegate: it writes down how the module fares.
class KVQSurveyStatusLog final : public TXPSurveyStatusDelegate {
public:
    void surveyUpdate(const TXPSurveyState &state) override;
    void sdkInitialized() override;
    void sdkInitializationFailed(const QString &message) override;
};

/// Connects the live-polling module to the open event: fetches and keeps the respondent's credentials, starts the
/// module with the event's surveys (again when they change), and launches a survey from its route. Main thread only.
class KVQSurveyManager : public MainThreadObject {
public:
    KVQSurveyManager();

    std::shared_ptr<TXPSurveyStatusDelegate> delegate = std::make_shared<KVQSurveyStatusLog>();

    void initializeSurveySDK();
    /// Fetches the selected event's credentials, then starts the module if the event is still selected.
    void fetchCredentialsAndInitialize();
    void fetchAndPersistSurveyAuthInfoForEventOid(const QString &eventOid, std::function<void(bool)> completion);
    /// The request of the fetch above, made but not started, whatever the stored credentials: it sends them as they
    /// are now, and on a reply stores the new ones as the fetch does.
    HttpOperationPtr fetchAndPersistSurveyAuthInfoOperationForEventOid(const QString &eventOid,
                                                                       std::function<void(bool)> completion);
    void launchSurveyForUrl(const QString &url, std::function<void(bool)> completion);
    void launchSurvey(const std::shared_ptr<Survey> &survey, const MaybeText &entityOid, const MaybeText &tableName,
                      std::function<void(bool)> completion);

    /// A version-3 UUID from the digest of the three, so that every device files the answers alike.
    static QUuid contextUUIDSeededWithEventOid(const QString &eventOid, const QString &surveyId,
                                               const MaybeText &entityOid);
    static std::optional<Value::Object> metadataForEntityWithOid(const MaybeText &oid, const MaybeText &tableName);
    static QString surveyBaseUrl();
    static MaybeText respondentAccessToken();
    static QList<qint64> surveyIds();
    static bool validateSDKRat(const MaybeText &rat);
    static bool validateSDKSurveyIds(const QList<qint64> &ids);
    static bool validateSDKIsSynchronized();

private:
    void showUnavailable(const QString &message, std::function<void(bool)> completion);

    KVQBaseHttpClient m_http;
};

} // namespace qh
