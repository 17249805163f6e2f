/*
 * Brings surveys, pictures, earlier answers and the workflow script from the service to the
 * device, and sends waiting answers back. Requests go through one network queue as operations; a
 * reply is decoded, then handed on the main thread to a completion, which passes what is to be
 * kept to the store. A survey update runs as conditional GET, save, read back, picture download,
 * finalize and state report, and the steps from the read onwards run for one survey at a time. An
 * upload posts the metadata before the answers. Counters, chains and contexts are shared between
 * callbacks without locks, so those callbacks must stay on the main thread.
 */
#include "polling/sync/TXPSyncService.h"

#include "foundation/OutsideValues.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/http/HttpTransfer.h"
#include "platform/http/Reachability.h"
#include "platform/http/UrlError.h"
#include "polling/TXPTexts.h"
#include "polling/session/TXPScriptEngine.h"
#include "polling/session/TXPSurveyContext.h"
#include "polling/sync/TXPURLUtils.h"

#include <QUrl>

#include <atomic>
#include <deque>

namespace qh {

namespace {

// Starts as false, so connected() answers false until setMonitoringReachability(true) has been
// called, even when the device is online.
std::atomic<bool> gMonitoring = false;

const QStringList kJsonTypes = {u"application/json"_s, u"text/json"_s, u"text/javascript"_s};
const QStringList kImageTypes = {u"image/tiff"_s,      u"image/jpeg"_s,        u"image/gif"_s, u"image/png"_s,
                                 u"image/ico"_s,       u"image/x-icon"_s,      u"image/bmp"_s, u"image/x-bmp"_s,
                                 u"image/x-xbitmap"_s, u"image/x-win-bitmap"_s};

Error networkError(int code, const QString &english) {
    return txpError(TXP_NETWORK_DOMAIN, code, english);
}

/// A status or content type that the service should not have sent.
Error replyError(int status, const QString &text) {
    return {u"com.tavix.polling.http"_s, status, text};
}

/// A job to call once as each of `total` pieces of work ends; the last call calls `success`.
Job countdown(int total, TXPSyncService::Success success) {
    // Shared by the copies of the job, so that they count down together. It is a plain int, so the
    // calls must come from one thread. With a total of 3, the calls leave 2, 1 and 0, and only the
    // third runs `success`.
    const auto left = std::make_shared<int>(total);
    return [left, success = std::move(success)] {
        if (--*left == 0)
            success();
    };
}

// Turns the outcome of a transfer into a reply, testing in a fixed order: transport error, then
// status, then content type and body. Body, status and headers are filled in first, so a
// completion can still look at them when an error is set, as endsEarly() does with the status.
TXPReply readReply(const HttpResult &result, TXPDecoder decoder) {
    TXPReply reply;
    reply.body = result.body;
    if (result.response) {
        reply.status = result.response->statusCode;
        reply.headers = result.response->headers;
    }
    if (result.error) {
        reply.error = result.error;
        return reply;
    }
    if (!result.response || !result.response->isSuccess()) {
        reply.error = replyError(reply.status, formatText("Request failed: %@", reply.status));
        return reply;
    }
    const QString type = result.response->mimeType();
    if (decoder == TXPDecoder::Json) {
        // The body is parsed only when the type fits, and a body that does not parse gets the same
        // error. A Json reply without an error therefore always has `json` set, which the answer
        // set download relies on when it dereferences it.
        if (!kJsonTypes.contains(type) || !(reply.json = parseJson(result.body)))
            reply.error = replyError(reply.status, formatText("Unacceptable content type: %@", type));
    } else if (decoder == TXPDecoder::Image) {
        // A picture that cannot be decoded sets no error here; downloadImageForSurveyWithId() has
        // to test for a null image itself.
        if (!kImageTypes.contains(type))
            reply.error = replyError(reply.status, formatText("Unacceptable content type: %@", type));
        else
            reply.image = outside::picture(result.body);
    }
    return reply;
}

/// One exchange, taking its turn on the network queue.
class RequestOperation final : public Operation {
public:
    RequestOperation(HttpRequest request, TXPDecoder decoder, std::function<void(const TXPReply &)> completion)
        : m_request(std::move(request)), m_decoder(decoder), m_completion(std::move(completion)) {}

    void cancel() override {
        Operation::cancel();
        // The mutex guards m_transfer, which start() writes and cancel() reads, as the two may run
        // on different threads.
        const std::scoped_lock lock(m_mutex);
        if (m_transfer)
            m_transfer->cancel();
    }

protected:
    void start() override {
        // A cancelled operation still concludes, with a cancellation error. Its completion is what
        // moves countdowns and chains on, so leaving without it would keep them waiting.
        if (isCancelled())
            return conclude({std::nullopt, {}, 0, std::nullopt, urlError(kUrlErrorCancelled)});
        // The callback's own reference keeps the operation alive until the transfer has reported
        // its result.
        const auto self = sharedAs<RequestOperation>();
        HttpTransfer transfer =
            HttpTransfer::start(m_request, {{}, {}, [self](HttpResult result) { self->conclude(std::move(result)); }});
        const std::scoped_lock lock(m_mutex);
        m_transfer = transfer;
    }

private:
    void conclude(const HttpResult &result) {
        const TXPReply reply = readReply(result, m_decoder);
        // The completion is moved out, so it can run only once, and what it captured is released
        // after the call. It is posted and not awaited: finish() follows at once, so the operation
        // may be over before its completion has run.
        mainQueue().async([completion = std::move(m_completion), reply] {
            if (completion)
                completion(reply);
        });
        finish();
    }

    HttpRequest m_request;
    TXPDecoder m_decoder;
    std::function<void(const TXPReply &)> m_completion;
    std::mutex m_mutex;
    std::optional<HttpTransfer> m_transfer;
};

// For survey 42 this gives the survey path constant followed by "/42"; callers append suffixes
// that begin with their own slash.
QString surveyPath(qint64 surveyId) {
    return TXP_API_PATH_SURVEY + u'/' + QString::number(surveyId);
}

/// Runs jobs one after the other on the main thread; each calls its `done` when it has finished.
class MainChain : public std::enable_shared_from_this<MainChain> {
public:
    using Step = std::function<void(Job done)>;
    void add(Step step) {
        // A step added to an idle chain starts inside this call; otherwise it waits its turn in
        // the order of adding. Nothing here is locked, so both add() and `done` belong on the main
        // thread.
        m_steps.push_back(std::move(step));
        if (!m_isRunning)
            next();
    }

private:
    void next() {
        if (m_steps.empty()) {
            m_isRunning = false;
            return;
        }
        // The flag is set and the step taken off the queue before it runs, because a step may call
        // `done` or add further steps before it returns. Each step must call `done` exactly once:
        // without the call the chain stops for good, and a second call would start another step
        // beside the running one.
        m_isRunning = true;
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        // `done` holds the chain itself, so a chain that nobody else keeps lives until its last
        // step has finished. This needs the object to be owned by a shared_ptr.
        step([self = shared_from_this()] { self->next(); });
    }

    std::deque<Step> m_steps;
    bool m_isRunning = false;
};

/// The survey pipelines of all updates run one at a time.
MainChain &pipelines() {
    static const auto chain = std::make_shared<MainChain>();
    return *chain;
}

} // namespace

OperationQueue &TXPSyncService::networkQueue() {
    // Allocated once and never deleted, so the queue is not destroyed at exit while operations may
    // still refer to it.
    static auto &queue = *new OperationQueue(1);
    return queue;
}

void TXPSyncService::clearNetworkQueue() {
    networkQueue().cancelAllOperations();
}

bool TXPSyncService::connected() {
    return gMonitoring && Reachability::isOnline();
}

void TXPSyncService::setMonitoringReachability(bool isMonitoring) {
    gMonitoring = isMonitoring;
}

OperationPtr TXPSyncService::requestOperation(HttpRequest request, TXPDecoder decoder,
                                              std::function<void(const TXPReply &)> completion) {
    return std::make_shared<RequestOperation>(std::move(request), decoder, std::move(completion));
}

namespace {

/// The conditional GET of a survey's resource, or nothing when there is nothing to ask: without an id it fails, and a
/// negative id (the sample survey's) succeeds at once.
std::optional<HttpRequest> conditionalRequest(const std::optional<qint64> &surveyId, const QString &suffix,
                                              const QString &rat, const std::function<void(bool)> &success,
                                              const TXPSyncService::Failure &failure) {
    if (!surveyId) {
        if (failure)
            failure(networkError(-2, u"No SurveyId supplied"_s));
        return std::nullopt;
    }
    // The callback's flag tells whether the service answered "not modified". When this function
    // returns nothing, one of the callbacks has already had its chance to run, so the caller must
    // not report again. `success` is called without a test and must not be empty; `failure` may
    // be.
    if (*surveyId < 0) {
        success(false);
        return std::nullopt;
    }
    HttpRequest request = TXPURLUtils::requestWithURL(TXPURLUtils::URLWithPath(surveyPath(*surveyId) + suffix), rat);
    // The answer sets are asked for with the definition's ETag too.
    request.headers.set(u"If-None-Match"_s, TXPStorageService::loadETagForSurveyId(*surveyId));
    return request;
}

/// Whether the reply is answered already: 304 as not modified, a failure as itself.
bool endsEarly(const TXPReply &reply, const std::function<void(bool)> &success,
               const TXPSyncService::Failure &failure) {
    // Tested before the error, so that a 304 counts as "not modified" even though readReply()
    // reports an error for a status that is no success.
    if (reply.status == 304) {
        success(true);
        return true;
    }
    if (reply.error && failure)
        failure(*reply.error);
    return reply.error.has_value();
}

} // namespace

// Fetches the definition if it has changed and saves it as prefixed data, to be read back and
// finalized later by the caller. `success` gets true for a 304 and false once a new definition has
// been saved. A null result means that the callbacks were already served and there is nothing to
// queue.
OperationPtr TXPSyncService::syncOperationForSurveyWithId(std::optional<qint64> surveyId, const QString &rat,
                                                          std::function<void(bool)> success, Failure failure) {
    const std::optional<HttpRequest> request = conditionalRequest(surveyId, {}, rat, success, failure);
    if (!request)
        return nullptr;
    const qint64 id = *surveyId;
    // Raw leaves the body undecoded and the content type unchecked, so both are tested below while
    // the received bytes remain at hand for the store.
    return requestOperation(*request, TXPDecoder::Raw, [id, success, failure](const TXPReply &reply) {
        if (endsEarly(reply, success, failure))
            return;
        const std::optional<TXPJson> json = parseJson(reply.body);
        // Parameters and letter case of the header are dropped before the comparison:
        // "Application/JSON; charset=utf-8" is compared as "application/json".
        if (!kJsonTypes.contains(
                reply.headers.value(u"Content-Type"_s).value_or(QString()).section(u';', 0, 0).trimmed().toLower()) ||
            !json || !json->is_object() || json->empty()) {
            // An empty object is no definition: stored over the one kept, it would leave the survey unable to open.
            if (failure)
                failure(networkError(-100, u"Unexpected response from server"_s));
            return;
        }
        // The reply's own bytes are kept, never re-encoded.
        TXPStorageService::saveSurveyData(
            reply.body, true, id, reply.headers.value(u"ETag"_s), true, [success] { success(false); }, failure);
    });
}

OperationPtr TXPSyncService::responseSyncOperationForSurveyWithId(std::optional<qint64> surveyId, const QString &rat,
                                                                  int loadResponseType,
                                                                  std::function<void(bool)> success, Failure failure) {
    const std::optional<HttpRequest> request = conditionalRequest(surveyId, u"/answersets"_s, rat, success, failure);
    if (!request)
        return nullptr;
    const qint64 id = *surveyId;
    return requestOperation(*request, TXPDecoder::Json, [=](const TXPReply &reply) {
        if (endsEarly(reply, success, failure))
            return;
        if (!reply.json->is_array()) {
            if (failure)
                failure(networkError(-100, u"Unexpected response from server"_s));
            return;
        }
        TXPStorageService::saveAnswerData(
            *reply.json, rat, true, id, loadResponseType, [success] { success(false); }, failure);
    });
}

void TXPSyncService::downloadSurveysWithIds(const QList<qint64> &surveyIds, const QString &rat, Success success,
                                            Progress progress, SurveyUpdate surveyUpdate) {
    progress(0);
    const int total = int(surveyIds.size());
    // The total is fixed before the loop because a survey may finish inside it, when no request is
    // needed. Failed surveys count too, so `success` means that all have ended, not that all are
    // ready; each has reported its state before it is counted.
    const Job finishOne = countdown(total, success);
    for (int i = 0; i < total; ++i) {
        const qint64 id = surveyIds[i];
        const auto failed = [id, rat, surveyUpdate, finishOne](bool forgetsETag) {
            // A definition staged but not finalized would otherwise be answered 304 for ever.
            if (forgetsETag)
                TXPStorageService::forgetETag(id);
            surveyUpdate(TXPSurveyState(id, rat, kTXPSurveyFailed));
            finishOne();
        };
        // Runs after the network operation has delivered its reply, not inside it. The picture
        // requests need turns on the same queue, so waiting for them within an operation would
        // block them.
        const auto pipeline = [=](bool notModified) {
            pipelines().add([=](Job done) {
                // Both ways out of the pipeline end in `done`, which lets the next survey begin. A
                // new way out must also call it once, along with finishOne(), or later surveys
                // would never start.
                const auto fail = [failed, done](bool forgetsETag) {
                    failed(forgetsETag);
                    done();
                };
                // After a 304 the definition already kept is read; otherwise the prefixed one that
                // was just saved. The final false only has the script made available without
                // starting it, since nothing is answered here.
                TXPStorageService::readSurveyContextWithSurveyId(
                    id, rat, std::nullopt, true, !notModified, false,
                    [=](const TXPSurveyContextPtr &context) {
                        // Pictures already in the map are not fetched again, also when the
                        // definition itself is new.
                        const QStringList fresh = getNewContentOnlyFrom(scanSurveyForImages(*context->survey),
                                                                        context->imageMap.value_or(TXPImageMap{}));
                        TXPStorageService::saveImageMap(
                            context->imageMap.value_or(TXPImageMap{}), id,
                            [=] {
                                downloadSurveyImages(
                                    context, fresh,
                                    [=] {
                                        TXPSurveyState state(id, rat);
                                        // finalizeSurvey() returns an error or nothing, so a true
                                        // condition means that it failed. Only a finalized survey
                                        // gets a state from its status.
                                        if (finalizeSurvey(*context))
                                            state.surveyState = kTXPSurveyFailed;
                                        else
                                            state.surveyState =
                                                context->survey->status() == TXPSurveyInfo_status_ACTIVATED
                                                    ? kTXPSurveyReady
                                                    : kTXPSurveyNotActivated;
                                        surveyUpdate(state);
                                        progress(double(i) / total);
                                        finishOne();
                                        done();
                                    },
                                    [=](const Error &) { fail(true); });
                            },
                            [=](const Error &) { fail(true); });
                    },
                    [=](const Error &) { fail(true); }, false);
            });
        };
        // A failed sync operation leaves the stored ETag alone, unlike a failure in the pipeline.
        // A null operation has already answered through its callbacks, so the count stays right
        // without it.
        if (const OperationPtr operation =
                syncOperationForSurveyWithId(id, rat, pipeline, [failed](const Error &) { failed(false); }))
            networkQueue().addOperation(operation);
    }
}

// Type 2 always downloads. Type 1 does so only for a survey without a state or with a last
// response update of 0, so answers fetched before are not fetched again. Any other value downloads
// nothing.
bool TXPSyncService::shouldDownloadResponsesForSurveyWithCurrentSurveyState(const std::optional<TXPSurveyState> &state,
                                                                            int loadResponseType) {
    if (loadResponseType == 2)
        return true;
    if (loadResponseType == 1)
        return !state || state->lastResponseUpdate() == 0;
    return false;
}

void TXPSyncService::downloadResponsesForSurveysWithIds(const QList<qint64> &surveyIds, const QString &rat,
                                                        const TXPStorageService::SurveyStates &states,
                                                        int loadResponseType, Success success, Progress progress) {
    progress(0);
    const int total = int(surveyIds.size());
    // Skipped, failed and finished surveys all count. With three ids of which two are skipped, the
    // loop brings the counter from 3 to 1 and the one reply ends it. `success` therefore does not
    // tell whether answers were fetched.
    const Job finishOne = countdown(total, success);
    for (int i = 0; i < total; ++i) {
        const auto state = states.find(surveyIds[i]);
        const std::optional<TXPSurveyState> current =
            state == states.end() ? std::nullopt : std::optional<TXPSurveyState>(state->second);
        if (!shouldDownloadResponsesForSurveyWithCurrentSurveyState(current, loadResponseType)) {
            finishOne();
            continue;
        }
        if (const OperationPtr operation = responseSyncOperationForSurveyWithId(
                surveyIds[i], rat, loadResponseType,
                [=](bool) {
                    progress(double(i) / total);
                    finishOne();
                },
                [finishOne](const Error &) { finishOne(); }))
            networkQueue().addOperation(operation);
    }
}

// Collects the background first, then each question's picture followed by those of its choices. A
// picture used in several places is listed once, so it is downloaded once.
QStringList TXPSyncService::scanSurveyForImages(const TXPSurvey &survey) {
    QStringList images;
    const auto add = [&](const MaybeText &url) {
        if (url && !images.contains(*url))
            images.append(*url);
    };
    if (const TXPRecordPtr style = survey.style()) {
        if (const TXPRecordPtr background = style->nested("backgroundImageRef"))
            add(background->text("url"));
    }
    for (const TXPQuestion &question : survey.questions()) {
        add(question.imageUrl());
        for (const TXPChoice &choice : question.choices())
            add(choice.imageUrl());
    }
    return images;
}

QStringList TXPSyncService::getNewContentOnlyFrom(const QStringList &images, const TXPImageMap &against) {
    QStringList fresh;
    for (const QString &url : images) {
        // The cast serves the lookup alone. It holds only as long as find() leaves the map
        // unchanged, since the caller handed it over as const.
        if (!const_cast<TXPImageMap &>(against).find(url))
            fresh.append(url);
    }
    return fresh;
}

Error TXPSyncService::imagesDownloadError() {
    return networkError(-100, u"One or more images failed to download"_s);
}

void TXPSyncService::downloadSurveyImages(const TXPSurveyContextPtr &context, const QStringList &newContent,
                                          Success success, Failure failure) {
    if (newContent.isEmpty())
        return success();
    const std::optional<qint64> surveyId = context->survey->surveyId();
    // Shared by all steps, so the last one knows whether an earlier picture failed. The others are
    // still tried after a failure, and the result is reported once, at the end.
    const auto failed = std::make_shared<bool>(false);
    const auto chain = std::make_shared<MainChain>();
    for (qsizetype i = 0; i < newContent.size(); ++i) {
        const QString url = newContent[i];
        // Steps run in the order they are added, so when the last one ends, the outcome of all the
        // others is known.
        const bool isLast = i + 1 == newContent.size();
        chain->add([=](Job done) {
            const auto next = [=] {
                if (isLast) {
                    if (*failed) {
                        if (failure)
                            failure(imagesDownloadError());
                    } else {
                        success();
                    }
                }
                done();
            };
            const OperationPtr operation = downloadImageForSurveyWithId(
                surveyId.value_or(0), context->rat, url,
                [=](const TXPImageInfo &info) {
                    if (!context->imageMap)
                        context->imageMap.emplace();
                    // The entry is made only after the picture has been saved, so the map does not
                    // name one that failed to save. The map is then written after every picture,
                    // and the next download starts only when that write has answered. A failed
                    // write counts as a failed picture.
                    context->imageMap->set(url, info);
                    TXPStorageService::saveImageMap(*context->imageMap, surveyId.value_or(0), next, [=](const Error &) {
                        *failed = true;
                        next();
                    });
                },
                [=](const Error &) {
                    *failed = true;
                    next();
                });
            networkQueue().addOperation(operation);
        });
    }
}

OperationPtr TXPSyncService::downloadImageForSurveyWithId(qint64 surveyId, const QString &rat, const QString &url,
                                                          std::function<void(TXPImageInfo)> success, Failure failure) {
    const QString address = TXPURLUtils::imageURLWithPath(url);
    // The respondent's token goes only to the service's own origin, never to a host that a definition names.
    const MaybeText token = TXPURLUtils::isServiceOrigin(address) ? MaybeText(rat) : std::nullopt;
    return requestOperation(TXPURLUtils::requestWithURL(address, token), TXPDecoder::Image, [=](const TXPReply &reply) {
        // The error is tested first because a failed request has no picture either, and its own
        // error says more than the one for an empty image.
        if (reply.error) {
            if (failure)
                failure(*reply.error);
            return;
        }
        if (reply.image.isNull()) {
            if (failure)
                failure(networkError(-2, u"Wrong or empty response object on image request"_s));
            return;
        }
        TXPStorageService::saveImage(reply.image, surveyId, success, failure);
    });
}

MaybeError TXPSyncService::finalizeSurvey(const TXPSurveyContext &context) {
    return TXPStorageService::finalizeSurvey(context.survey->surveyId().value_or(0));
}

// Fetches the script and replaces the stored one only after it has passed every check: allowed
// address, bytes differing from the stored ones, valid UTF-8 and a successful trial by the script
// engine. Until the save at the end the stored script stays in use, and a refusal at any point
// leaves it there.
void TXPSyncService::syncJS(Success success, Failure failure) {
    const QString address = TXPURLUtils::string(TXPURLUtils::basePath(), u"/assets/survey-workflow-bundle.js"_s);
    const QUrl url(address);
    // Code from the network runs only when it comes from the service, and safely over the wire.
    if (url.scheme() != u"https"_s && !isLoopbackHost(url.host())) {
        if (failure)
            failure(txpError(TXP_GENERAL_DOMAIN, -4, u"The workflow script is not valid"_s));
        return;
    }
    const auto tryBundle = [success, failure](const QByteArray &script) {
        // The store reads the script back as UTF-8 text, so bytes that are none would put a script that cannot run in
        // place of the one that does.
        const QString text = QString::fromUtf8(script);
        // Decoding replaces invalid bytes with U+FFFD, so encoding the text again gives other
        // bytes. A lone byte FF, for instance, comes back as EF BF BD, and the script is refused.
        if (text.toUtf8() != script) {
            logWarn("The downloaded workflow script is no UTF-8 text; the stored one stays");
            if (failure)
                failure(txpError(TXP_GENERAL_DOMAIN, -4, u"The workflow script is not valid"_s));
            return;
        }
        TXPScriptEngine::validateBundle(text, [script, success, failure](bool isValid) {
            if (!isValid) {
                logWarn("The downloaded workflow script is refused; the stored one stays");
                if (failure)
                    failure(txpError(TXP_GENERAL_DOMAIN, -4, u"The workflow script is not valid"_s));
                return;
            }
            TXPStorageService::saveJSFile(script, success, failure);
        });
    };
    networkQueue().addOperation(
        requestOperation(TXPURLUtils::requestWithURL(address, std::nullopt), TXPDecoder::Raw,
                         [success, failure, tryBundle](const TXPReply &reply) {
                             if (reply.error) {
                                 if (failure)
                                     failure(*reply.error);
                                 return;
                             }
                             // The same bundle again needs no new trial.
                             TXPStorageService::loadJSFile(
                                 [script = reply.body, success, tryBundle](const QString &stored) {
                                     // Compared as bytes, the form in which the script was
                                     // received. An identical script counts as success without a
                                     // trial or a write; when none can be loaded, the downloaded
                                     // one goes through the checks as new.
                                     if (stored.toUtf8() != script)
                                         return tryBundle(script);
                                     if (success)
                                         success();
                                 },
                                 [script = reply.body, tryBundle](const Error &) { tryBundle(script); });
                         }));
}

namespace {

HttpRequest postRequest(const QString &path, const QString &rat, const TXPJson &body) {
    HttpRequest request = TXPURLUtils::requestWithURL(TXPURLUtils::URLWithPath(path), rat);
    request.method = u"POST"_s;
    request.headers.set(u"content-type"_s, u"application/json"_s);
    request.body = prettyJson(body);
    return request;
}

// The session's description() becomes part of the address, so a change to its format also changes
// where metadata and answers are posted.
QString contextPath(const TXPSurveyContext &context) {
    return surveyPath(context.survey->surveyId().value_or(0)) + u'/' + context.sessionContext.description();
}

// Merges into the stored response instead of writing the whole one held in memory, which may be
// older than answers stored while the upload was running.
void saveOutcome(const TXPSurveyContextPtr &context, TXPSyncService::Success success, TXPSyncService::Failure failure) {
    TXPStorageService::saveUploadOutcome(context->response, context->survey->surveyId().value_or(0), context->rat,
                                         context->sessionContext, std::move(success), std::move(failure));
}

} // namespace

// Metadata goes first and only once per response. The flag is set after the service has accepted
// it and is stored before any answer is sent, so an upload that breaks off later does not post the
// metadata again. If posting or storing fails, no answer is sent.
void TXPSyncService::uploadAnswersForSurveyContext(const TXPSurveyContextPtr &context, Success success, Failure failure,
                                                   Progress progress) {
    if (context->response.metadataPosted)
        return uploadPendingResponsesForSurveyContext(context, success, failure, progress);
    uploadMetadataForSurveyContext(
        context,
        [=] {
            context->response.metadataPosted = true;
            saveOutcome(
                context, [=] { uploadPendingResponsesForSurveyContext(context, success, failure, progress); }, failure);
        },
        failure);
}

// `success` is called without a test and must be set; `failure` may be empty.
void TXPSyncService::uploadMetadataForSurveyContext(const TXPSurveyContextPtr &context, Success success,
                                                    Failure failure) {
    TXPAnswerSet set;
    set.context = context->sessionContext._id;
    set.metaData = context->response.metaData;
    networkQueue().addOperation(
        requestOperation(postRequest(contextPath(*context) + u"/answerset"_s, context->rat, set.swgJSONValue()),
                         TXPDecoder::Raw, [success, failure](const TXPReply &reply) {
                             if (!reply.error)
                                 return success();
                             if (failure)
                                 failure(*reply.error);
                         }));
}

void TXPSyncService::uploadPendingResponsesForSurveyContext(const TXPSurveyContextPtr &context, Success success,
                                                            Failure failure, Progress progress) {
    if (!context->response.questionResponses)
        return;
    struct Counts {
        int total = 0, finished = 0, succeeded = 0;
    };
    const auto counts = std::make_shared<Counts>();
    // Saves the statuses whether or not all answers arrived. `success` therefore means that the
    // outcome is stored; answers that did not get through are known only by their status, and
    // `failure` reports a failed save.
    const auto close = [context, success, failure] {
        saveOutcome(
            context,
            [success] {
                if (success)
                    success();
            },
            failure);
    };
    Operations operations;
    for (auto &[questionId, question] : *context->response.questionResponses) {
        // Answers already on their way are passed over, so a second call during an upload does not
        // send them twice. Answers with a validation status other than 0 are held back.
        if (question.uploadStatus != kTXPWaitingForUpload || question.validationStatus != 0)
            continue;
        ++counts->total;
        question.uploadStatus = kTXPUploading;
        static quint64 requests = 0;
        // The counter grows across all contexts, so no two requests of one run share a number. If
        // an answer leaves as request 7 and, after a change, again as 8, the late reply to 7 finds
        // 8 stored and leaves the status alone; the reply to 8 decides it.
        const quint64 request = question.uploadRequest = ++requests;
        const std::optional<TXPQuestion> defined = context->questionWithId(questionId);
        const TXPJson body =
            convertQuestionResponseToAnswer(question, defined ? defined->_id() : std::nullopt).swgJSONValue();
        const QUuid id = questionId;
        // Only the two keys of the answer upload.
        TXPJson answer = {{"answerChoices", body["answerChoices"]}};
        // The id is added only when the converted answer has one, which depends on the question
        // being found in the definition.
        if (body.contains("questionId"))
            answer = {{"questionId", body["questionId"]}, {"answerChoices", body["answerChoices"]}};
        operations.push_back(requestOperation(
            postRequest(contextPath(*context) + u"/question/"_s + uuidText(id) + u"/answer"_s, context->rat, answer),
            TXPDecoder::Raw, [=](const TXPReply &reply) {
                // Looked up again by id, not kept as a reference from the loop, because the entry
                // may have changed or gone while the request was under way.
                TXPQuestionResponse *current = context->response.questionResponses->find(id);
                // Once the answer has set out again, only that later request's reply tells whether it arrived.
                const bool isLatest =
                    current && current->uploadStatus == kTXPUploading && current->uploadRequest == request;
                // Outdated replies count as well, otherwise `finished` would never reach `total`
                // and the outcome would not be saved.
                ++counts->finished;
                if (!reply.error) {
                    ++counts->succeeded;
                    if (isLatest)
                        current->uploadStatus = kTXPUploaded;
                } else if (isLatest) {
                    // Back to waiting, so that the next upload picks the answer up again.
                    current->uploadStatus = kTXPWaitingForUpload;
                }
                if (progress)
                    progress(double(counts->finished) / counts->total);
                // True for the last reply alone. The notification goes out only when every request
                // succeeded: with 3 sent and 2 accepted nothing is posted, but the outcome is
                // still saved.
                if (counts->finished == counts->total) {
                    if (counts->succeeded == counts->finished)
                        notifications().post(kPendingUploadsFinishedNotification,
                                             {{kSurveyContextKey, Value(context)}});
                    close();
                }
            }));
    }
    // Queued together after the loop, so `total` is final before the first reply is compared with
    // it. If each were queued as it was built, a reply could meet a total that is still growing
    // and close the upload too soon.
    networkQueue().addOperations(operations);
}

// Goes through every stored session of every respondent and starts an upload for each. The
// callbacks are empty, so nobody hears of a failure: a session that cannot be read is passed over,
// and the results of the others show only in the stored statuses.
void TXPSyncService::runPendingResponsesUpload() {
    // The loop works on the map as it was at the start, because ratMap() returns it by value.
    // Binding to its member `rats` keeps that temporary alive until the loop ends.
    for (const auto &[rat, info] : TXPStorageService::ratMap().rats) {
        for (const qint64 surveyId : info.ratSurveys) {
            for (const TXPSessionContext &sessionContext :
                 TXPStorageService::storedSessionContextListForSurveyId(surveyId, rat)) {
                TXPStorageService::readSurveyContextWithSurveyId(
                    surveyId, rat, sessionContext, false, false, false,
                    [rat](const TXPSurveyContextPtr &context) {
                        // The context has been read without its response set up for uploading, so
                        // this second step must come before the upload, which works on the
                        // response in the context.
                        TXPStorageService::initializeSurveyResponse(
                            context, rat, context->sessionContext, false, false,
                            [](const TXPSurveyContextPtr &loaded) {
                                uploadAnswersForSurveyContext(loaded, nullptr, nullptr, nullptr);
                            },
                            nullptr);
                    },
                    nullptr, false);
            }
        }
    }
}

} // namespace qh
