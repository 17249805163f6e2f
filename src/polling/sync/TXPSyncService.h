#pragma once

#include "platform/OperationQueue.h"
#include "platform/http/HttpMessage.h"
#include "polling/model/TXPSurveyState.h"
#include "polling/store/TXPStorageService.h"

#include <QImage>

namespace qh {

/// Posted when an upload pass of a context ended with every answer accepted; {"surveyContextKey": the context}.
inline const QString kPendingUploadsFinishedNotification = u"pendingUploadsFinishedNotification"_s;
inline const QString kSurveyContextKey = u"surveyContextKey"_s;

/// How a reply of the service is read.
enum class TXPDecoder { Json, Image, Raw };

/// A reply of the service, read.
struct TXPReply {
    int status = 0;
    HttpHeaders headers{};
    QByteArray body{};
    std::optional<TXPJson> json{};
    QImage image{};
    /// Any status but 2xx, a content type of another kind, or no whole reply.
    MaybeError error{};
};

/// The module's only client of its service: definitions by ETag with their images, earlier answer sets, the
/// workflow script, and the upload of answers. One request at a time; completions run on the main thread.
class TXPSyncService {
public:
    using Success = std::function<void()>;
    using Failure = std::function<void(const Error &)>;
    using Progress = std::function<void(double)>;
    using SurveyUpdate = std::function<void(const TXPSurveyState &)>;

    static OperationQueue &networkQueue();
    static void clearNetworkQueue();
    /// Whether the network is reachable, once the facade follows it.
    static bool connected();
    static void setMonitoringReachability(bool isMonitoring);

    /// A request on the network queue, once added.
    static OperationPtr requestOperation(HttpRequest request, TXPDecoder decoder,
                                         std::function<void(const TXPReply &)> completion);

    static OperationPtr syncOperationForSurveyWithId(std::optional<qint64> surveyId, const QString &rat,
                                                     std::function<void(bool notModified)> success, Failure failure);
    static OperationPtr responseSyncOperationForSurveyWithId(std::optional<qint64> surveyId, const QString &rat,
                                                             int loadResponseType,
                                                             std::function<void(bool notModified)> success,
                                                             Failure failure);
    static void downloadSurveysWithIds(const QList<qint64> &surveyIds, const QString &rat, Success success,
                                       Progress progress, SurveyUpdate surveyUpdate);
    static void downloadResponsesForSurveysWithIds(const QList<qint64> &surveyIds, const QString &rat,
                                                   const TXPStorageService::SurveyStates &states, int loadResponseType,
                                                   Success success, Progress progress);
    static bool shouldDownloadResponsesForSurveyWithCurrentSurveyState(const std::optional<TXPSurveyState> &state,
                                                                       int loadResponseType);

    /// Image address, for every image reference of the survey.
    static QStringList scanSurveyForImages(const TXPSurvey &survey);
    static QStringList getNewContentOnlyFrom(const QStringList &images, const TXPImageMap &against);
    static void downloadSurveyImages(const TXPSurveyContextPtr &context, const QStringList &newContent, Success success,
                                     Failure failure);
    static OperationPtr downloadImageForSurveyWithId(qint64 surveyId, const QString &rat, const QString &url,
                                                     std::function<void(TXPImageInfo)> success, Failure failure);
    static Error imagesDownloadError();
    static MaybeError finalizeSurvey(const TXPSurveyContext &context);

    /// Fetches the workflow script; a bundle replaces the stored one only when it defines the workflow.
    static void syncJS(Success success, Failure failure);

    // The upload of answers.
    static void uploadAnswersForSurveyContext(const TXPSurveyContextPtr &context, Success success, Failure failure,
                                              Progress progress);
    static void uploadMetadataForSurveyContext(const TXPSurveyContextPtr &context, Success success, Failure failure);
    static void uploadPendingResponsesForSurveyContext(const TXPSurveyContextPtr &context, Success success,
                                                       Failure failure, Progress progress);
    static void runPendingResponsesUpload();
};

} // namespace qh
