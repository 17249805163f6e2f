#pragma once

#include "platform/Dispatch.h"
#include "polling/model/TXPResponses.h"
#include "polling/model/TXPSurvey.h"
#include "polling/model/TXPSurveyState.h"

#include <QImage>

#include <map>

namespace qh {

class TXPSurveyContext;
using TXPSurveyContextPtr = std::shared_ptr<TXPSurveyContext>;

/// Keeps on the device what the live-polling module needs between launches: definitions, images, responses, the
/// respondents' folders, the survey states and the workflow script, encrypted where they hold anything of the
/// respondent's. Asynchronous calls answer on the main thread; a failure callback may be empty.
class TXPStorageService {
public:
    using Success = std::function<void()>;
    using Failure = std::function<void(const Error &)>;
    using SurveyStates = std::map<qint64, TXPSurveyState>;

    static QString basePath();
    static QString dataPath();
    static QString pathForDirectoryWithSurveys();
    static QString pathForDirectoryWithSurveyId(qint64 surveyId);
    /// Nothing for a respondent who is not in the RAT map, so that no path leaves the survey's folder.
    static MaybeText pathForDirectoryWithSurveyId(qint64 surveyId, const QString &rat);
    static MaybeText pathForDirectoryWithSurveyId(qint64 surveyId, const QString &rat,
                                                  const TXPSessionContext &context);
    static MaybeText directoryForRAT(const QString &rat);

    static TXPRATMap ratMap();
    static void setRATMap(TXPRATMap map);

    static bool isRATMapExists();
    static bool isSurveyAvailable(qint64 surveyId);
    static bool isSurveyImagesAvailable(qint64 surveyId);
    static bool isSurveyImagesFinalized(qint64 surveyId);
    static bool isSurveyResponseAvailable(qint64 surveyId, const QString &rat, const TXPSessionContext &context);
    static std::vector<TXPSessionContext> storedSessionContextListForSurveyId(qint64 surveyId, const QString &rat);

    static MaybeText loadETagForSurveyId(qint64 surveyId);
    static bool saveETag(const MaybeText &eTag, qint64 surveyId);
    /// So that the next update fetches the whole definition again.
    static void forgetETag(qint64 surveyId);
    static inline const QString kETagKeyPrefix = u"kETagKeyPrefix"_s;

    // Definitions.
    static void saveSurveyData(const QByteArray &data, bool prefixed, qint64 surveyId, const MaybeText &eTag,
                               bool encrypted, Success success, Failure failure);
    static void readSurveyWithId(qint64 surveyId, bool prefixed, bool launchQueue,
                                 std::function<void(TXPSurveyPtr)> success, Failure failure);
    static MaybeError finalizeSurvey(qint64 surveyId);

    // Responses.
    static void saveSurveyResponse(const TXPSurveyResponse &response, qint64 surveyId, const QString &rat,
                                   const TXPSessionContext &context, Success success, Failure failure);
    /// Saves what an upload learnt into the stored response: statuses of answers that are still those it sent, and
    /// the posted metadata. Answers given meanwhile stay as they are stored.
    static void saveUploadOutcome(const TXPSurveyResponse &uploaded, qint64 surveyId, const QString &rat,
                                  const TXPSessionContext &context, Success success, Failure failure);

    // Images.
    static void saveImage(const QImage &image, qint64 surveyId, std::function<void(TXPImageInfo)> success,
                          Failure failure);
    static void saveImageMap(const TXPImageMap &map, qint64 surveyId, Success success, Failure failure);
    static void readImageMapForSurveyId(qint64 surveyId, std::function<void(TXPImageMap)> success, Failure failure);
    static void cleanupImagesExcludingSurveyIds(const QList<qint64> &surveyIds);

    // The RAT map, the survey states and the script.
    static void readRATMap(std::function<void(TXPRATMap)> success, Failure failure);
    static void saveRATMap(const TXPRATMap &map, Success success, Failure failure);
    /// The failure has no error when the file held something other than an array.
    static void readSurveyStateDic(std::function<void(SurveyStates)> success, std::function<void(MaybeError)> failure);
    static void saveSurveyStateDic(const SurveyStates &states, Success success, Failure failure);
    static void saveJSFile(const QByteArray &data, Success success, Failure failure);
    static void loadJSFile(std::function<void(QString)> success, Failure failure);

    /// Its completion runs on the I/O queue.
    static void eraseDataWithCompletionBlock(std::function<void(bool, MaybeError)> completion);
    static bool eraseData(MaybeError *error);

    // Building blocks.
    static std::optional<TXPJson> readJsonWithPath(const QString &path, bool encrypted, MaybeError *error);
    static MaybeError saveObject(const TXPJson &object, const QString &path, bool encrypted);
    static std::optional<QByteArray> encryptData(const QByteArray &data, MaybeError *error);
    static std::optional<QByteArray> decryptData(const QByteArray &data, MaybeError *error);

    static SerialQueue &ioQueue();
    static SerialQueue &launchIoQueue();

    // Survey contexts.
    /// A context for the sync, which reads it but runs no script, only makes sure that the script is there; one for
    /// answering also starts the script.
    static void readSurveyContextWithSurveyId(qint64 surveyId, const QString &rat,
                                              const std::optional<TXPSessionContext> &context, bool includingImageMap,
                                              bool prefixed, bool useLaunchQueue,
                                              std::function<void(TXPSurveyContextPtr)> success, Failure failure,
                                              bool startsScript = true);
    static void readSurveyContextWithSurveyId(qint64 surveyId, const QString &rat, const TXPSessionContext &context,
                                              bool useLaunchQueue, std::function<void(TXPSurveyContextPtr)> success,
                                              Failure failure);
    static void initializeSurveyResponse(const TXPSurveyContextPtr &context, const QString &rat,
                                         const std::optional<TXPSessionContext> &sessionContext, bool includingImageMap,
                                         bool useLaunchQueue, std::function<void(TXPSurveyContextPtr)> success,
                                         Failure failure);
    static void removeResponsesForNonExistingChoices(TXPSurveyContext &context);
    /// Earlier answer sets of the service become stored responses; one report per call.
    static void saveAnswerData(const TXPJson &answerSets, const QString &rat, bool prefixed, qint64 surveyId,
                               int loadResponseType, Success success, Failure failure);
};

} // namespace qh
