#pragma once

#include "platform/NotificationCenter.h"
#include "platform/Timer.h"
#include "polling/model/TXPSurveyState.h"
#include "polling/session/TXPSurveyContext.h"
#include "polling/store/TXPStorageService.h"

#include <QImage>
#include <QPointer>
#include <QRect>

namespace qh {

/// The host's delegate: it learns every survey's state and how the start went.
struct TXPSurveyStatusDelegate {
    virtual ~TXPSurveyStatusDelegate() = default;
    virtual void surveyUpdate(const TXPSurveyState &state) = 0;
    virtual void sdkInitialized() = 0;
    virtual void sdkInitializationFailed(const QString &message) = 0;
    virtual void allResponsesUploadedForSurveyContext(const TXPSurveyContextPtr & /*context*/) {}
};

/// The host's hooks for the look of the survey screens.
struct TXPStyleOverrides {
    /// The host's image for the close button; null for the module's own.
    QImage closeImage{};
    static TXPStyleOverrides currentOverrides();
};

/// The style that the survey screens take, from the survey being shown.
struct TXPStyleUtils {
    static void applyStyle(const TXPRecordPtr &style);
    static TXPRecordPtr sharedSurveyStyle();
};

/// The callbacks that a survey screen calls on the live instance.
struct TXPollingBlocks {
    using Completion = std::function<void(qint64 surveyId, bool success, MaybeError error)>;
    Completion completionBlock{};
    std::function<void(qint64 surveyId, bool viewed)> resultsViewedBlock{};
    std::function<void(qint64 surveyId, bool finished)> surveyFinishedBlock{};
};

/// Port: the survey screens. They show an opened survey, calling the instance's `completionBlock` once loaded.
/// Until the screens exist it reports that nothing could be shown.
struct TXPSurveyScreens {
    virtual ~TXPSurveyScreens() = default;
    virtual void presentSurvey(const TXPSurveyContextPtr &context, TXPollingBlocks &blocks);
    /// The screen that a survey opened now would be shown over, when there is one.
    virtual QObject *presenter() const { return nullptr; }
    /// Shows the survey inside a screen of the host, in the given frame of its view or over all of it.
    virtual void embedSurvey(const TXPSurveyContextPtr &context, TXPollingBlocks &blocks, QObject *viewController,
                             std::optional<QRect> frame);
};

/// The live-polling module's interface to its host: starts it for one respondent and their surveys, keeps and
/// reports the surveys' states, refreshes them every 300 s and when the network returns, uploads waiting answers
/// every 600 s, and launches surveys. Main thread only.
class TXPolling : public MainThreadObject {
public:
    using Completion = std::function<void(bool, MaybeError)>;

    static void start(const TXPSurveyGroup &group, std::weak_ptr<TXPSurveyStatusDelegate> delegate);
    static void stopWithCompletionBlock(Completion completion);
    static void clearAllLocalDataWithCompletionBlock(Completion completion);

    /// Opens the survey and hands it to the screens. The completion reports failure at once, or success when the
    /// screen has loaded.
    static void launchSurvey(qint64 surveyId, const TXPSessionContext &context, const TXPJson &metaData,
                             TXPollingBlocks::Completion completion);
    /// The same, with the survey shown inside the host's screen, a view controller: in the frame `inView` of its
    /// view, or over all of it. Without a screen the completion reports that nothing could be shown.
    static void launchSurvey(qint64 surveyId, const TXPSessionContext &context, const TXPJson &metaData,
                             QObject *inViewController, std::optional<QRect> inView,
                             TXPollingBlocks::Completion completion);
    static void checkIfResponsesAreUploadedForSurveyId(qint64 surveyId, const TXPSessionContext &context,
                                                       Completion completion);
    struct QuestionWithResponses {
        TXPQuestion question;
        /// Only when the question is answered.
        std::optional<std::vector<TXPChoiceResponse>> responses;
    };
    static void readQuestionsWithResponsesFromSurvey(
        std::optional<qint64> surveyId, const TXPSessionContext &context,
        std::function<void(std::vector<QuestionWithResponses>, bool, MaybeError)> completion);
    /// Opens the survey's answering session, for a host that answers it through the session's own calls.
    static void openSurvey(qint64 surveyId, const TXPSessionContext &context,
                           std::function<void(TXPSurveyContextPtr)> success,
                           std::function<void(const Error &)> failure);

    static bool isSurveyResponseAvailable(qint64 surveyId, const QString &rat, const TXPSessionContext &context);
    static std::optional<TXPStorageService::SurveyStates> getSurveyState();
    static MaybeText getRAT();
    static TXPolling *sharedInstance();
    static void setBasePath(const QString &path);
    static QString basePath();

    /// Whether a survey update is under way.
    static bool isUpdating();
    static void updateSurveys();
    static void runPendingResponsesUpload();
    static void runAllUpdates();
    static void runUpdateWithTimers();
    static void updateSurveysWithIds(const QList<qint64> &surveyIds, const QString &rat);
    static void updateStateForSurveyStateObject(const TXPSurveyState &state, int value, bool checkExistingState);

    std::weak_ptr<TXPSurveyStatusDelegate> surveyUpdateDelegate;
    QList<qint64> surveyIds;
    QString rat;
    int loadResponseType = 0;
    TXPStorageService::SurveyStates surveyStateDic;
    bool initializing = false;
    TXPStyleOverrides styleOverrides;
    TXPollingBlocks blocks;

private:
    void checkRATMap(bool isFirstPass);
    void completeInit(bool isFirstPass);
    void continueWithScript();
    void finishStart();
    void failStart(const QString &message);
    std::shared_ptr<TXPSurveyStatusDelegate> delegate() const { return surveyUpdateDelegate.lock(); }
};

/// Installs the sample survey as the staged definition of survey -999.
struct MockSurveyFactory {
    static void copyTestSurveys(std::function<void(const Error &)> failure = {});
};

} // namespace qh
