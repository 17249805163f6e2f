/*
 * Keeps one polling instance for the process and drives it from start to stop. A start runs as a
 * chain of storage and network callbacks: the RAT map, then the script, then the stored survey
 * states, after which the timers and the reachability observer take over. Updates download surveys
 * first and responses second, and feed state changes through one transition check to the host.
 * Launches and queries first test the preconditions, then read the survey from storage. The
 * instance can disappear between a request and its callback, so static callbacks look it up again.
 */
#include "polling/TXPolling.h"

#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "polling/TXPTexts.h"
#include "polling/sync/TXPSyncService.h"
#include "polling/sync/TXPURLUtils.h"

#include <QPointer>

namespace qh {

namespace {

struct Module {
    // Recursive because start holds it while calling the host or the next start step, from where
    // the same thread can come back into start or updateSurveysWithIds.
    std::recursive_mutex lock;
    std::unique_ptr<TXPolling> instance;
    std::unique_ptr<Timer> refreshTimer;
    std::unique_ptr<Timer> uploadTimer;
    // Set for both halves of an update, surveys and then responses, so that a second one cannot
    // overlap it.
    bool downloadProgressFlag = false;
    bool isObservingReachability = false;
    // Kept here and not in the instance, so the last applied style outlasts a stop.
    TXPRecordPtr style;
};

Module &module() {
    // Allocated and never deleted, so no destructor runs on this state at process exit, when other
    // statics may already be gone.
    static auto &state = *new Module;
    return state;
}

Error launchError(int code, const QString &english) {
    return txpError(TXP_SURVEY_ERROR_DOMAIN, code, english);
}

/// The launch's preconditions; nothing when they hold.
MaybeError launchPreconditions(qint64 surveyId) {
    // The order decides which error a caller sees: no instance gives 2103, a start still under way
    // 2104, and only then is the survey's own state looked at.
    TXPolling *instance = TXPolling::sharedInstance();
    if (!instance)
        return launchError(2103, u"SDK is not initialized"_s);
    if (instance->initializing)
        return launchError(2104, u"SDK is initializing"_s);
    const auto state = instance->surveyStateDic.find(surveyId);
    if (state == instance->surveyStateDic.end() || state->second.surveyState != kTXPSurveyReady)
        return launchError(2101, u"Survey not ready"_s);
    return std::nullopt;
}

} // namespace

void TXPSurveyScreens::presentSurvey(const TXPSurveyContextPtr &context, TXPollingBlocks &blocks) {
    if (blocks.completionBlock)
        blocks.completionBlock(context->survey->surveyId().value_or(0), false,
                               launchError(2102, u"Presenting controller is nil"_s));
}

// Screens that override only presentSurvey show an embedded launch in that way too; the host
// object and frame are then ignored.
void TXPSurveyScreens::embedSurvey(const TXPSurveyContextPtr &context, TXPollingBlocks &blocks, QObject *,
                                   std::optional<QRect>) {
    presentSurvey(context, blocks);
}

TXPStyleOverrides TXPStyleOverrides::currentOverrides() {
    const TXPolling *instance = TXPolling::sharedInstance();
    return instance ? instance->styleOverrides : TXPStyleOverrides{};
}

void TXPStyleUtils::applyStyle(const TXPRecordPtr &style) {
    module().style = style;
}

TXPRecordPtr TXPStyleUtils::sharedSurveyStyle() {
    return module().style;
}

TXPolling *TXPolling::sharedInstance() {
    return module().instance.get();
}

void TXPolling::setBasePath(const QString &path) {
    TXPURLUtils::setBasePath(path);
}

QString TXPolling::basePath() {
    return TXPURLUtils::basePath();
}

MaybeText TXPolling::getRAT() {
    const TXPolling *instance = sharedInstance();
    return instance ? MaybeText(instance->rat) : std::nullopt;
}

// Hands out a copy. Nothing means that there is no instance, which differs from an empty map.
std::optional<TXPStorageService::SurveyStates> TXPolling::getSurveyState() {
    const TXPolling *instance = sharedInstance();
    return instance ? std::optional(instance->surveyStateDic) : std::nullopt;
}

bool TXPolling::isSurveyResponseAvailable(qint64 surveyId, const QString &rat, const TXPSessionContext &context) {
    return TXPStorageService::isSurveyResponseAvailable(surveyId, rat, context);
}

// Validates the group, installs a new instance and begins the asynchronous chain that ends in
// finishStart or failStart. The host therefore learns the outcome through its delegate and not
// from this call.
void TXPolling::start(const TXPSurveyGroup &group, std::weak_ptr<TXPSurveyStatusDelegate> delegate) {
    const std::scoped_lock lock(module().lock);
    const auto refuse = [&](const char *text, bool clearsInitializing) {
        if (clearsInitializing && sharedInstance())
            sharedInstance()->initializing = false;
        if (const auto host = delegate.lock())
            host->sdkInitializationFailed(QString::fromUtf8(text));
    };
    if (!group.rat.isText())
        return refuse("no RAT provided", true);
    if (group.surveysIds.isEmpty())
        return refuse("no survey IDs provided", true);
    // The flag is left alone here because it belongs to the earlier start, which is still running.
    if (sharedInstance() && sharedInstance()->initializing)
        return refuse("SDK initialization started already", false);

    auto instance = std::make_unique<TXPolling>();
    // The move empties `delegate`, which `refuse` captures by reference, so `refuse` can no longer
    // reach the host from here on. Later failures go through failStart.
    instance->surveyUpdateDelegate = std::move(delegate);
    instance->surveyIds = group.surveysIds;
    instance->rat = group.rat.toText();
    instance->loadResponseType = group.loadResponseType;
    instance->initializing = true;
    // Gives each survey a fresh state for the time being; continueWithScript replaces it with the
    // stored one where there is one.
    for (const qint64 id : group.surveysIds)
        instance->surveyStateDic[id] = TXPSurveyState(id, instance->rat);
    TXPolling *started = instance.get();
    notifications().observe(kPendingUploadsFinishedNotification, started, [started](const Notice &notice) {
        const TXPSurveyContextPtr context = notice.userInfo.value(kSurveyContextKey).object<TXPSurveyContext>();
        if (const auto host = started->delegate(); host && context)
            host->allResponsesUploadedForSurveyContext(context);
    });
    // This must come before the chain begins, since later steps find the instance through
    // sharedInstance(). An instance left from an earlier start is destroyed here.
    module().instance = std::move(instance);
    started->checkRATMap(true);
}

// Leaves the instance installed but no longer initializing, so the host may call start again, and
// that start replaces it.
void TXPolling::failStart(const QString &message) {
    initializing = false;
    if (const auto host = delegate())
        host->sdkInitializationFailed(message);
}

// Makes sure that a RAT map exists before completeInit reads it, saving an empty one if need be.
// `isFirstPass` is handed on so that completeInit knows whether it may still erase and begin
// again.
void TXPolling::checkRATMap(bool isFirstPass) {
    if (TXPStorageService::isRATMapExists())
        return completeInit(isFirstPass);
    TXPStorageService::setRATMap({});
    TXPStorageService::saveRATMap(
        {}, guarded(this, [this, isFirstPass] { completeInit(isFirstPass); }),
        guarded(this, [this](const Error &error) { failStart(error.localizedDescription()); }));
}

void TXPolling::completeInit(bool isFirstPass) {
    TXPStorageService::readRATMap(
        guarded(this,
                [this](TXPRATMap map) {
                    // Creates the entry when this RAT is new. Its directory name is generated only
                    // once and then kept, so later starts with the same RAT use the same
                    // directory, while the survey list is overwritten each time.
                    TXPRATInfo &entry = map.rats[rat];
                    if (!entry.ratDirectory)
                        entry.ratDirectory = uuidText(QUuid::createUuid());
                    entry.ratSurveys = surveyIds;
                    TXPStorageService::setRATMap(map);
                    TXPStorageService::saveRATMap(
                        map, guarded(this, [this] { continueWithScript(); }),
                        guarded(this, [this](const Error &error) { failStart(error.localizedDescription()); }));
                }),
        guarded(this, [this, isFirstPass](const Error &error) {
            // Only the first pass may recover. If the same error returns after the erase,
            // `isFirstPass` is false and the start fails instead of looping.
            if (!isFirstPass || !error.is(TXP_STORAGE_DOMAIN, -666))
                return failStart(error.localizedDescription());
            // Files that no password opens are of no use; they go, and the start begins again.
            MaybeError erased;
            // ENOENT means that there was nothing to erase, which serves the purpose just as well.
            if (!TXPStorageService::eraseData(&erased) && erased && erased->code != ENOENT)
                return failStart(erased->localizedDescription());
            checkRATMap(false);
        }));
}

// The callbacks are built in reverse order. At run time the script is loaded, or downloaded when
// no local copy loads, then the stored states are read, merged and saved, and finishStart follows.
void TXPolling::continueWithScript() {
    const auto merge = guarded(this, [this](const TXPStorageService::SurveyStates &stored) {
        // With survey ids 1 and 2 and stored states for 2 and 3, survey 1 gets a fresh state, 2
        // keeps its stored one and 3 is not taken over.
        for (const qint64 id : surveyIds) {
            const auto found = stored.find(id);
            surveyStateDic[id] = found != stored.end() ? found->second : TXPSurveyState(id, rat);
        }
        std::erase_if(surveyStateDic, [this](const auto &entry) { return !surveyIds.contains(entry.first); });
        TXPStorageService::saveSurveyStateDic(
            surveyStateDic, guarded(this, [this] { finishStart(); }),
            guarded(this, [this](const Error &error) { failStart(error.localizedDescription()); }));
    });
    const auto afterScript = guarded(this, [merge] {
        TXPStorageService::readSurveyStateDic(merge, [merge](const MaybeError &) {
            // An unreadable state file starts again empty.
            TXPStorageService::saveSurveyStateDic({}, nullptr, nullptr);
            merge(TXPStorageService::SurveyStates{});
        });
    });
    TXPStorageService::loadJSFile(guarded(this, [afterScript](const QString &) { afterScript(); }),
                                  guarded(this, [this, afterScript](const Error &) {
                                      TXPSyncService::syncJS(afterScript, guarded(this, [this](const Error &error) {
                                                                 failStart(error.localizedDescription());
                                                             }));
                                  }));
}

void TXPolling::finishStart() {
    // Sends every state to the host once, unchanged. The transition check has to be off, because
    // no state in its table may pass to itself and all of these would be dropped.
    for (const auto &[id, state] : surveyStateDic)
        updateStateForSurveyStateObject(state, state.surveyState, false);
    // Cleared before sdkInitialized is called, so a host that launches a survey from that callback
    // isn't refused with 2104.
    initializing = false;
    // Registered once per process, even across a stop and a new start. The observer therefore
    // captures no instance and asks for the current one at each notice.
    if (!std::exchange(module().isObservingReachability, true)) {
        Reachability::startMonitoring();
        TXPSyncService::setMonitoringReachability(true);
        notifications().observe(kReachabilityStatusChanged, Owner::forever(), [](const Notice &) {
            if (TXPSyncService::connected() && sharedInstance())
                runAllUpdates();
        });
    }
    TXPStorageService::cleanupImagesExcludingSurveyIds(surveyIds);
    runUpdateWithTimers();
    if (const auto host = delegate())
        host->sdkInitialized();
    // The monitor's first report comes soon after the start; here it is the current state.
    if (TXPSyncService::connected())
        runAllUpdates();
}

// Records a survey's new state, saves the whole map and then tells the host. The work is queued on
// the main queue, so callers on other threads don't touch the map themselves.
void TXPolling::updateStateForSurveyStateObject(const TXPSurveyState &state, int value, bool checkExistingState) {
    mainQueue().async([state, value, checkExistingState] {
        TXPolling *instance = sharedInstance();
        if (!instance)
            return;
        TXPSurveyState next(state.surveyId, state.rat, value);
        if (checkExistingState) {
            // The current state is read when the queued block runs, not when it was queued, so
            // consecutive updates are each judged against the result of the one before.
            const auto recorded = instance->surveyStateDic.find(state.surveyId);
            const int current = recorded == instance->surveyStateDic.end() ? 0 : recorded->second.surveyState;
            // Maps a current state to the values it may change to. From 2, a 3 is accepted; from
            // 3, a 2 is dropped, as only 0 is allowed. An unrecorded survey counts as 0 and
            // accepts only 3, and no state accepts 1.
            static const std::map<int, std::set<int>> kPasses = {{0, {3}}, {1, {0, 2, 3}}, {2, {0, 3}}, {3, {0}}};
            const auto passes = kPasses.find(current);
            if (passes == kPasses.end() || !passes->second.contains(value))
                return;
        }
        instance->surveyStateDic[state.surveyId] = next;
        // The map in memory has already changed at this point; the host hears of it only once the
        // save has succeeded.
        TXPStorageService::saveSurveyStateDic(instance->surveyStateDic,
                                              guarded(instance,
                                                      [instance, next] {
                                                          if (const auto host = instance->delegate())
                                                              host->surveyUpdate(next);
                                                      }),
                                              nullptr);
    });
}

void TXPolling::runUpdateWithTimers() {
    Module &state = module();
    // Assigning new timers destroys the old ones, so a repeated start still leaves just one pair
    // running.
    state.refreshTimer = std::make_unique<Timer>();
    state.uploadTimer = std::make_unique<Timer>();
    state.refreshTimer->startRepeating(300s, [] { updateSurveys(); });
    state.uploadTimer->startRepeating(600s, [] { runPendingResponsesUpload(); });
}

bool TXPolling::isUpdating() {
    return module().downloadProgressFlag;
}

// Refreshes the script along with the surveys and ignores how that went. runAllUpdates leaves the
// script out.
void TXPolling::updateSurveys() {
    TXPSyncService::syncJS(nullptr, nullptr);
    if (TXPolling *instance = sharedInstance())
        updateSurveysWithIds(instance->surveyIds, instance->rat);
}

void TXPolling::runPendingResponsesUpload() {
    TXPSyncService::runPendingResponsesUpload();
}

void TXPolling::runAllUpdates() {
    if (TXPolling *instance = sharedInstance())
        updateSurveysWithIds(instance->surveyIds, instance->rat);
    runPendingResponsesUpload();
}

void TXPolling::updateSurveysWithIds(const QList<qint64> &surveyIds, const QString &rat) {
    const std::scoped_lock lock(module().lock);
    // A call made offline or during an update is dropped, not queued; the next timer tick or
    // network change tries again.
    if (!TXPSyncService::connected() || module().downloadProgressFlag)
        return;
    module().downloadProgressFlag = true;
    // The callbacks copy the ids and the RAT, because the references may point into an instance
    // that is gone by the time the download ends.
    TXPSyncService::downloadSurveysWithIds(
        surveyIds, rat,
        [surveyIds, rat] {
            // A stop may have come during the download. Without an instance there are no states to
            // fetch responses for, so the update ends here and frees the flag.
            TXPolling *instance = sharedInstance();
            if (!instance) {
                module().downloadProgressFlag = false;
                return;
            }
            TXPSyncService::downloadResponsesForSurveysWithIds(
                surveyIds, rat, instance->surveyStateDic, instance->loadResponseType,
                [] { mainQueue().async([] { module().downloadProgressFlag = false; }); }, [](double) {});
        },
        [](double) {},
        [](const TXPSurveyState &state) { updateStateForSurveyStateObject(state, state.surveyState, true); });
}

void TXPolling::stopWithCompletionBlock(Completion completion) {
    if (!sharedInstance()) {
        // This 2102 is in the general domain; in the launch domain the same number says that there
        // is no screen to present on.
        if (completion)
            completion(false, txpError(TXP_GENERAL_DOMAIN, 2102, u"SDK polling instance does not exist"_s));
        return;
    }
    LFPerformOnMainThread([completion] {
        // The network queue is emptied before the instance goes. The reachability observer stays
        // registered and does nothing until another start.
        TXPSyncService::clearNetworkQueue();
        module().instance.reset();
        module().refreshTimer.reset();
        module().uploadTimer.reset();
        module().downloadProgressFlag = false;
        if (completion)
            completion(true, std::nullopt);
    });
}

// Needs no started instance. One that exists is kept, together with its timers and the states it
// holds in memory.
void TXPolling::clearAllLocalDataWithCompletionBlock(Completion completion) {
    LFPerformOnMainThread([completion] {
        TXPSyncService::clearNetworkQueue();
        TXPStorageService::eraseDataWithCompletionBlock([completion](bool erased, const MaybeError &error) {
            if (completion)
                completion(erased, error);
        });
    });
}

void TXPolling::openSurvey(qint64 surveyId, const TXPSessionContext &context,
                           std::function<void(TXPSurveyContextPtr)> success,
                           std::function<void(const Error &)> failure) {
    // Besides refusing early, this check guarantees that sharedInstance() is not null when its RAT
    // is read below.
    if (const MaybeError error = launchPreconditions(surveyId))
        return failure(*error);
    TXPStorageService::readSurveyContextWithSurveyId(
        surveyId, sharedInstance()->rat, context, true,
        [success, failure](const TXPSurveyContextPtr &opened) {
            // A stored survey without questions counts as a failure, so `success` can rely on at
            // least one question.
            if (opened->survey->questions().empty())
                return failure(launchError(2100, u"Survey not valid"_s));
            success(opened);
        },
        failure);
}

namespace {

/// Opens the survey, readies it and hands it to `show`, the presentation that the launch asked for. Once `hasGoneOn`,
/// a survey that cannot be opened is reported as one with no screen to be shown over, of which nothing is said.
void launch(qint64 surveyId, const TXPSessionContext &context, const TXPJson &metaData,
            TXPollingBlocks::Completion completion,
            std::function<void(const TXPSurveyContextPtr &, TXPollingBlocks &)> show,
            std::function<bool()> hasGoneOn = {}) {
    // Reports a failed opening. If the person has moved on meanwhile, the real error goes only to
    // the log and the caller gets 2102.
    const auto fail = [surveyId, completion, hasGoneOn](const Error &error) {
        if (!completion)
            return;
        if (!hasGoneOn || !hasGoneOn())
            return completion(surveyId, false, error);
        logInfo("Survey %@ could not be opened, and the screen it was asked from was left meanwhile: %@", surveyId,
                error.description());
        completion(surveyId, false, launchError(2102, u"Presenting controller is nil"_s));
    };
    TXPolling::openSurvey(
        surveyId, context,
        [metaData, completion, show](const TXPSurveyContextPtr &opened) {
            TXPolling *instance = TXPolling::sharedInstance();
            if (!instance)
                return;
            // Metadata, style and completion are all in place before `show`, since the screen
            // reads the style and calls the completion through the instance's blocks. A later
            // launch replaces that completion.
            opened->response.metaData = metaData;
            TXPStyleUtils::applyStyle(opened->survey->style());
            instance->blocks.completionBlock = completion;
            show(opened, instance->blocks);
        },
        fail);
}

} // namespace

void TXPolling::launchSurvey(qint64 surveyId, const TXPSessionContext &context, const TXPJson &metaData,
                             TXPollingBlocks::Completion completion) {
    // The survey opens over the screen it was asked from: once another has come on top, also another event's, the
    // person has gone on, and the survey would cover what they went to.
    const QObject *asked = port<TXPSurveyScreens>().presenter();
    // The raw pointer is kept only for comparison, and the QPointer tells whether that screen was
    // destroyed, since a new one could take the same address. If there was no screen at the time
    // of asking, any screen that has appeared since counts as having gone on.
    const auto hasGoneOn = [asked, from = QPointer<const QObject>(asked)] {
        return (asked && !from) || port<TXPSurveyScreens>().presenter() != asked;
    };
    launch(
        surveyId, context, metaData, std::move(completion),
        [hasGoneOn](const TXPSurveyContextPtr &opened, TXPollingBlocks &blocks) {
            // Asked again here because reading the survey takes time, during which the screen may
            // have changed.
            if (hasGoneOn()) {
                logInfo("Survey %@ opened after the screen it was asked from was left, and is not shown",
                        opened->survey->surveyId().value_or(0));
                if (blocks.completionBlock)
                    blocks.completionBlock(opened->survey->surveyId().value_or(0), false,
                                           launchError(2102, u"Presenting controller is nil"_s));
                return;
            }
            port<TXPSurveyScreens>().presentSurvey(opened, blocks);
        },
        hasGoneOn);
}

void TXPolling::launchSurvey(qint64 surveyId, const TXPSessionContext &context, const TXPJson &metaData,
                             QObject *inViewController, std::optional<QRect> inView,
                             TXPollingBlocks::Completion completion) {
    launch(surveyId, context, metaData, std::move(completion),
           [host = QPointer(inViewController), inView](const TXPSurveyContextPtr &opened, TXPollingBlocks &blocks) {
               // The QPointer turns null if the host's screen is destroyed while the survey is
               // being read. It is null from the outset when none was passed.
               if (!host) {
                   if (blocks.completionBlock)
                       blocks.completionBlock(opened->survey->surveyId().value_or(0), false,
                                              launchError(2102, u"Presenting controller is nil"_s));
                   return;
               }
               port<TXPSurveyScreens>().embedSurvey(opened, blocks, host, inView);
           });
}

void TXPolling::checkIfResponsesAreUploadedForSurveyId(qint64 surveyId, const TXPSessionContext &context,
                                                       Completion completion) {
    if (const MaybeError error = launchPreconditions(surveyId))
        return completion(false, error);
    TXPStorageService::readSurveyContextWithSurveyId(
        surveyId, sharedInstance()->rat, context, true,
        [completion](const TXPSurveyContextPtr &opened) {
            // A survey without recorded responses counts as uploaded. One response that is not yet
            // uploaded gives false without an error, whereas false with an error means that the
            // question could not be answered.
            if (opened->response.questionResponses) {
                for (const auto &[id, question] : *opened->response.questionResponses) {
                    if (question.uploadStatus != kTXPUploaded)
                        return completion(false, std::nullopt);
                }
            }
            completion(true, std::nullopt);
        },
        [completion](const Error &error) { completion(false, error); });
}

void TXPolling::readQuestionsWithResponsesFromSurvey(
    std::optional<qint64> surveyId, const TXPSessionContext &context,
    std::function<void(std::vector<QuestionWithResponses>, bool, MaybeError)> completion) {
    // A missing id and every failed precondition are reported alike as 2103, even when the survey
    // is merely not ready.
    if (!surveyId || launchPreconditions(*surveyId))
        return completion({}, false, launchError(2103, u"SDK is not initialized"_s));
    TXPStorageService::readSurveyContextWithSurveyId(
        *surveyId, sharedInstance()->rat, context, true,
        [completion](const TXPSurveyContextPtr &opened) {
            if (opened->survey->questions().empty())
                return completion({}, false, launchError(2100, u"Survey not valid"_s));
            std::vector<QuestionWithResponses> list;
            for (const TXPQuestion &question : opened->survey->questions()) {
                QuestionWithResponses entry{question, std::nullopt};
                // An unanswered question keeps `responses` unset. An answered one without choice
                // responses gets an empty list, so callers can tell the two apart.
                if (opened->isAnswered(question)) {
                    entry.responses.emplace();
                    if (const auto *choices = opened->choiceResponsesForQuestion(question)) {
                        for (const auto &[id, choice] : *choices)
                            entry.responses->push_back(choice);
                    }
                }
                list.push_back(std::move(entry));
            }
            completion(std::move(list), true, std::nullopt);
        },
        [completion](const Error &error) { completion({}, false, error); });
}

void MockSurveyFactory::copyTestSurveys(std::function<void(const Error &)> failure) {
    const MaybeText bundle = txpResourceBundle();
    // A missing bundle and an unreadable file end in the same error. No polling instance is needed
    // to install the sample.
    const std::optional<QByteArray> survey = bundle ? readFile(*bundle + u"/TestSurvey1.json"_s) : std::nullopt;
    if (!survey) {
        if (failure)
            failure(txpError(TXP_STORAGE_DOMAIN, -1, u"Invalid data format"_s));
        return;
    }
    TXPStorageService::saveSurveyData(
        *survey, true, -999, std::nullopt, true, [] {}, failure);
}

} // namespace qh
