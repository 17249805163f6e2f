/*
 * Keeps survey definitions, images, answers and the workflow script as files under one data
 * folder, and turns them back into objects. Work is queued on one of two serial queues, and
 * results are mostly posted to the main queue. JSON objects pass through saveObject, which
 * encrypts and then writes, and come back through readJsonWithPath, which reads, decrypts and
 * parses; both sides share one set of keys, fetched on first use. The folder of a response is
 * looked up in a RAT map held in memory, so setRATMap has to run before responses can be saved or
 * found.
 */
#include "polling/store/TXPStorageService.h"

#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/SafePath.h"
#include "platform/UserDefaults.h"
#include "polling/TXPTexts.h"
#include "polling/session/TXPSurveyContext.h"
#include "polling/store/KeychainHelper.h"
#include "polling/store/TXPCipher.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qh {

namespace {

// The password doubles as the sign that the keys are ready: while it is empty, setUpKeys starts
// afresh. It is kept beside the keys because decryptData has to pass it on for files that carry
// salts. The mutex guards both fields.
struct Keys {
    std::mutex mutex;
    std::optional<QByteArray> password;
    TXPCipher::Keys keys;
};

Keys &keyState() {
    // Allocated and never destroyed, so a job still running on a queue while the process exits
    // does not meet a destroyed mutex. The queues and the RAT map state below are held the same
    // way.
    static auto &keys = *new Keys;
    return keys;
}

// The one copy of the map in memory, used from the callers' threads and from the queues. The mutex
// is not recursive, so directoryForRAT, ratMap and setRATMap must not be called with it held.
struct RatMapState {
    std::mutex mutex;
    TXPRATMap map;
};

RatMapState &ratMapState() {
    static auto &state = *new RatMapState;
    return state;
}

// Builds an error of the storage domain. A wrapped error, such as a parse failure, travels in
// userInfo, so its cause is not lost behind the general text.
Error storageError(int code, const QString &english, const QString &path = {}, const MaybeError &wrapped = {}) {
    Value::Object userInfo;
    if (wrapped)
        userInfo.insert(TXP_ERROR_WRAPPER, Value::boxing(*wrapped));
    Error error = txpError(TXP_STORAGE_DOMAIN, code, english, userInfo);
    // The path goes in after txpError has had the text, so callers pass the text with its %@ still
    // in place as the key.
    error.message = formatText(error.message, path);
    return error;
}

/// The whole file, or the system's reason why it cannot be read.
std::optional<QByteArray> readBytes(const QString &path, MaybeError &error) {
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (file < 0 || fstat(file, &status) != 0 || S_ISDIR(status.st_mode)) {
        // A directory can be opened for reading without an error, so errno says nothing useful
        // there and EISDIR is given instead. The error is built before close, which could
        // overwrite errno.
        error = fileError(file < 0 || !S_ISDIR(status.st_mode) ? errno : EISDIR, path);
        if (file >= 0)
            ::close(file);
        return std::nullopt;
    }
    QByteArray content;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file, chunk, sizeof chunk);
        // A signal may interrupt a read before any byte arrives; that is no failure, and the read
        // is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = fileError(errno, path);
        // Zero is the end of the file and a negative count a failure; both leave through here, so
        // the descriptor is closed in either case.
        if (got <= 0)
            break;
        content.append(chunk, got);
    }
    ::close(file);
    // Bytes read before a failure are dropped, never returned as a short file. The test relies on
    // the caller passing in an empty error.
    return error ? std::nullopt : std::optional(content);
}

void onMain(Job job) {
    mainQueue().async(std::move(job));
}

// Posts the error to the main queue, so the callback does not run on the I/O queue. Without a
// callback the error is dropped.
void report(const TXPStorageService::Failure &failure, const Error &error) {
    if (failure)
        onMain([failure, error] { failure(error); });
}

// True for a regular file that this process may read; a folder of the same name does not count.
bool isReadable(const QString &path) {
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

// Joins the name without checking it, so it is meant for the fixed names below and for generated
// ones. A name that comes out of stored data goes through childPath instead.
QString surveyFile(qint64 surveyId, const QString &name) {
    return TXPStorageService::pathForDirectoryWithSurveyId(surveyId) + u'/' + name;
}

const QString kDefinition = u"Survey.json"_s;
// A new definition can wait under this name beside the one in use, until finalizeSurvey moves it
// into place.
const QString kStaged = u"_Survey.json"_s;
const QString kImages = u"Images"_s;
// An empty file: its presence is the whole message, and its content is not read.
const QString kFinalized = u"Images.finalized"_s;
const QString kResponse = u"Response"_s;

std::optional<TXPJson> readSurveyJson(qint64 surveyId, const QString &name, MaybeError *error) {
    return TXPStorageService::readJsonWithPath(surveyFile(surveyId, name), true, error);
}

/// Reads and decrypts a response; nothing, with the error, when it cannot.
std::optional<TXPSurveyResponse> readResponse(const QString &folder, MaybeError *error) {
    const std::optional<TXPJson> json = TXPStorageService::readJsonWithPath(folder + u'/' + kResponse, true, error);
    if (!json)
        return std::nullopt;
    TXPSurveyResponse response = TXPSurveyResponse::initWithValues(*json);
    // An answer saved while its upload was under way may never have had its reply, if the app ended meanwhile: it
    // waits to be sent again. A reply that does come marks it uploaded all the same.
    if (response.questionResponses) {
        for (auto &[id, question] : *response.questionResponses) {
            if (question.uploadStatus == kTXPUploading)
                question.uploadStatus = kTXPWaitingForUpload;
        }
    }
    return response;
}

/// The same answer as was uploaded: same choices, same values.
bool sameAnswer(const TXPQuestionResponse &left, const TXPQuestionResponse &right) {
    return left.swgJSONValue()["choiceResponses"] == right.swgJSONValue()["choiceResponses"];
}

} // namespace

SerialQueue &TXPStorageService::ioQueue() {
    static auto &queue = *new SerialQueue(u"com.tavix.polling.io"_s);
    return queue;
}

// Saves of responses run here, one after another, so each sees the result of the one queued before
// it. Reads that take a queue flag join this order when the flag chooses this queue.
SerialQueue &TXPStorageService::launchIoQueue() {
    static auto &queue = *new SerialQueue(u"com.tavix.polling.launch.io"_s);
    return queue;
}

QString TXPStorageService::basePath() {
    return Home::documentsFolder();
}

QString TXPStorageService::dataPath() {
    return basePath() + u"/com.tavix.polling"_s;
}

QString TXPStorageService::pathForDirectoryWithSurveys() {
    return dataPath() + u"/Surveys"_s;
}

QString TXPStorageService::pathForDirectoryWithSurveyId(qint64 surveyId) {
    // Survey ids are numbers by type, so the folder name is always one plain component.
    return pathForDirectoryWithSurveys() + u'/' + QString::number(surveyId);
}

// Returns a copy made under the lock, so it stays valid if setRATMap replaces the map right after.
// Nothing is returned for a RAT that the map does not hold.
MaybeText TXPStorageService::directoryForRAT(const QString &rat) {
    const std::scoped_lock lock(ratMapState().mutex);
    const auto entry = ratMapState().map.rats.find(rat);
    if (entry == ratMapState().map.rats.end())
        return std::nullopt;
    return entry->second.ratDirectory;
}

// The directory name comes from stored data, so childPath joins it and may refuse it; the caller
// then gets nothing, just as for an unknown RAT.
MaybeText TXPStorageService::pathForDirectoryWithSurveyId(qint64 surveyId, const QString &rat) {
    const MaybeText directory = directoryForRAT(rat);
    return directory ? childPath(pathForDirectoryWithSurveyId(surveyId), *directory) : std::nullopt;
}

// The folder of one session's response. For survey 42, a RAT whose directory is "abc" and a
// session id U, the path ends in Surveys/42/abc/U. An unknown RAT or a context without an id gives
// nothing.
MaybeText TXPStorageService::pathForDirectoryWithSurveyId(qint64 surveyId, const QString &rat,
                                                          const TXPSessionContext &context) {
    const MaybeText folder = pathForDirectoryWithSurveyId(surveyId, rat);
    if (!folder || !context._id)
        return std::nullopt;
    return *folder + u'/' + uuidText(*context._id);
}

TXPRATMap TXPStorageService::ratMap() {
    const std::scoped_lock lock(ratMapState().mutex);
    return ratMapState().map;
}

// Replaces the map in memory only. saveRATMap writes the file, and neither does the other's work.
void TXPStorageService::setRATMap(TXPRATMap map) {
    const std::scoped_lock lock(ratMapState().mutex);
    ratMapState().map = std::move(map);
}

bool TXPStorageService::isRATMapExists() {
    return isReadable(dataPath() + u"/Rats"_s);
}

// Needs both the definition in use and the finalized marker. A definition that is still staged
// does not make a survey available.
bool TXPStorageService::isSurveyAvailable(qint64 surveyId) {
    return isReadable(surveyFile(surveyId, kDefinition)) && isSurveyImagesFinalized(surveyId);
}

bool TXPStorageService::isSurveyImagesAvailable(qint64 surveyId) {
    return isReadable(surveyFile(surveyId, kImages));
}

bool TXPStorageService::isSurveyImagesFinalized(qint64 surveyId) {
    return isReadable(surveyFile(surveyId, kFinalized));
}

bool TXPStorageService::isSurveyResponseAvailable(qint64 surveyId, const QString &rat,
                                                  const TXPSessionContext &context) {
    const MaybeText folder = pathForDirectoryWithSurveyId(surveyId, rat, context);
    return folder && isReadable(*folder + u'/' + kResponse);
}

// Reads the sessions off the folder names, sorted by name, and skips names that are not UUIDs. A
// listed session has a folder, but not necessarily a response in it; isSurveyResponseAvailable
// tells that.
std::vector<TXPSessionContext> TXPStorageService::storedSessionContextListForSurveyId(qint64 surveyId,
                                                                                      const QString &rat) {
    std::vector<TXPSessionContext> contexts;
    const MaybeText folder = pathForDirectoryWithSurveyId(surveyId, rat);
    if (!folder)
        return contexts;
    for (const QString &name : QDir(*folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (const auto uuid = uuidWithValues(name.toStdString()))
            contexts.push_back({*uuid});
    }
    return contexts;
}

// Tags live in the user defaults and not in the data folder, so removing the folder leaves them
// behind; eraseDataWithCompletionBlock clears them separately.
MaybeText TXPStorageService::loadETagForSurveyId(qint64 surveyId) {
    return userDefaults().text(kETagKeyPrefix + QString::number(surveyId));
}

// An empty tag leaves the stored one as it was; forgetETag is the call that removes it. The result
// is true in both cases.
bool TXPStorageService::saveETag(const MaybeText &eTag, qint64 surveyId) {
    if (eTag)
        userDefaults().set(kETagKeyPrefix + QString::number(surveyId), *eTag);
    return true;
}

void TXPStorageService::forgetETag(qint64 surveyId) {
    userDefaults().remove(kETagKeyPrefix + QString::number(surveyId));
}

// Stores the bytes as received, without parsing them, so malformed JSON first shows when the
// survey is read. readSurveyWithId always decrypts, so a definition meant for it has to be saved
// with encrypted set.
void TXPStorageService::saveSurveyData(const QByteArray &data, bool prefixed, qint64 surveyId, const MaybeText &eTag,
                                       bool encrypted, Success success, Failure failure) {
    ioQueue().async([=] {
        if (const MaybeError error = makeFolder(pathForDirectoryWithSurveyId(surveyId)))
            return report(failure, *error);
        QByteArray bytes = data;
        if (encrypted) {
            MaybeError error;
            const std::optional<QByteArray> sealed = encryptData(data, &error);
            if (!sealed)
                return report(failure, *error);
            bytes = *sealed;
        }
        // The write comes before any change to the tag. If it fails, the tag already stored is
        // left alone.
        if (const MaybeError error = writeFileAtomically(surveyFile(surveyId, prefixed ? kStaged : kDefinition), bytes))
            return report(failure, *error);
        // The tag names the bytes it came with: kept over others, it would have the services answer that nothing
        // changed, and the definition stored now would stay for good.
        if (eTag)
            saveETag(eTag, surveyId);
        else
            forgetETag(surveyId);
        if (success)
            onMain(success);
    });
}

// Reads, decrypts and builds the survey on the chosen queue, then hands it over on the main queue.
// The success callback is called without a check and must be set; failure may be empty.
void TXPStorageService::readSurveyWithId(qint64 surveyId, bool prefixed, bool launchQueue,
                                         std::function<void(TXPSurveyPtr)> success, Failure failure) {
    (launchQueue ? launchIoQueue() : ioQueue()).async([=] {
        MaybeError error;
        const std::optional<TXPJson> json = readSurveyJson(surveyId, prefixed ? kStaged : kDefinition, &error);
        if (!json)
            return report(failure, *error);
        const TXPSurveyPtr survey = TXPSurvey::initWithValues(*json);
        onMain([success, survey] { success(survey); });
    });
}

// Runs at once on the caller's thread, not on a queue. Without a staged file it only writes the
// marker, so a second call after a successful one does no harm.
MaybeError TXPStorageService::finalizeSurvey(qint64 surveyId) {
    const QString staged = surveyFile(surveyId, kStaged), final = surveyFile(surveyId, kDefinition);
    if (isReadable(staged)) {
        if (const MaybeError error = movePath(staged, final))
            return error;
    }
    // The marker comes after the move: when the move fails, the method has already returned and no
    // new marker claims that the survey is complete.
    if (writeFileAtomically(surveyFile(surveyId, kFinalized), {}))
        return storageError(-1, u"Cannot create 'finalized' file marker"_s);
    return std::nullopt;
}

namespace {

/// Writes the response at once; run on the launch queue, where every read and write of responses is ordered.
void writeSurveyResponse(const TXPJson &json, qint64 surveyId, const QString &rat, const TXPSessionContext &context,
                         const TXPStorageService::Success &success, const TXPStorageService::Failure &failure) {
    // Without a RAT entry or a session id there is no folder to write to. The error then names the
    // file alone, as no path exists to show.
    const MaybeText folder = TXPStorageService::pathForDirectoryWithSurveyId(surveyId, rat, context);
    if (!folder)
        return report(failure, storageError(-1, u"Cannot read the json data from the file %@"_s, kResponse));
    if (const MaybeError error = makeFolder(*folder))
        return report(failure, *error);
    if (const MaybeError error = TXPStorageService::saveObject(json, *folder + u'/' + kResponse, true))
        return report(failure, *error);
    // The time stamp changes only once the file is written, so a failed save does not make the
    // stored answers look newer. It is set before the success callback runs.
    onMain([=] {
        TXPSurveyState::updateLastUpdatedTimeStampOnSurveyWithId(surveyId, rat);
        if (success)
            success();
    });
}

} // namespace

void TXPStorageService::saveSurveyResponse(const TXPSurveyResponse &response, qint64 surveyId, const QString &rat,
                                           const TXPSessionContext &context, Success success, Failure failure) {
    // The JSON is made on the caller's thread, so changes to the response after this call do not
    // reach the queued save.
    const TXPJson json = response.swgJSONValue();
    launchIoQueue().async([=] { writeSurveyResponse(json, surveyId, rat, context, success, failure); });
}

// Merges the result of an upload into the response on disk, which may have changed while the
// upload ran. Say answers A and B were both uploaded, but B was altered meanwhile: A becomes
// uploaded, while B keeps its stored status and its new choices.
void TXPStorageService::saveUploadOutcome(const TXPSurveyResponse &uploaded, qint64 surveyId, const QString &rat,
                                          const TXPSessionContext &context, Success success, Failure failure) {
    launchIoQueue().async([=] {
        const MaybeText folder = pathForDirectoryWithSurveyId(surveyId, rat, context);
        MaybeError error;
        std::optional<TXPSurveyResponse> stored =
            folder && isReadable(*folder + u'/' + kResponse) ? readResponse(*folder, &error) : std::nullopt;
        // Written in the same turn of the queue as it was read: a save queued meanwhile, such as the one that forgets
        // where the respondent exited, comes after it and stays.
        if (!stored) {
            // Nothing newer is stored: the upload's copy is the response.
            return writeSurveyResponse(uploaded.swgJSONValue(), surveyId, rat, context, success, failure);
        }
        // Can turn from false to true but never back, whichever copy knew that the metadata was
        // posted.
        stored->metadataPosted = stored->metadataPosted || uploaded.metadataPosted;
        if (stored->questionResponses && uploaded.questionResponses) {
            for (auto &[questionId, question] : *stored->questionResponses) {
                const TXPQuestionResponse *sent = uploaded.questionResponses->find(questionId);
                // Just the uploaded status is carried over. An answer whose upload did not succeed
                // keeps the stored status, and one already marked uploaded is not compared again.
                if (sent && question.uploadStatus != kTXPUploaded && sameAnswer(question, *sent))
                    question.uploadStatus = sent->uploadStatus == kTXPUploaded ? kTXPUploaded : question.uploadStatus;
            }
        }
        writeSurveyResponse(stored->swgJSONValue(), surveyId, rat, context, success, failure);
    });
}

// Encodes the image as JPEG and stores it under a new UUID name in the survey's folder. The name
// is not entered in the image map here: the caller has to add it and call saveImageMap, or
// cleanupImagesExcludingSurveyIds will not find the file.
void TXPStorageService::saveImage(const QImage &image, qint64 surveyId, std::function<void(TXPImageInfo)> success,
                                  Failure failure) {
    ioQueue().async([=] {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(70);
        if (!writer.write(image))
            return report(failure, storageError(-1, u"Invalid data format"_s));
        const QString name = uuidText(QUuid::createUuid()) + u".jpg"_s;
        if (const MaybeError error = writeFileAtomically(surveyFile(surveyId, name), jpeg))
            return report(failure, *error);
        // The size is in logical units: 600 by 400 pixels with a device pixel ratio of 2 is
        // recorded as 300 by 200.
        const TXPImageInfo info{name, QSizeF(image.size()) / image.devicePixelRatio()};
        onMain([success, info] { success(info); });
    });
}

void TXPStorageService::saveImageMap(const TXPImageMap &map, qint64 surveyId, Success success, Failure failure) {
    const TXPJson json = map.swgJSONValue();
    ioQueue().async([=] {
        if (const MaybeError error = saveObject(json, surveyFile(surveyId, kImages), true))
            return report(failure, *error);
        if (success)
            onMain(success);
    });
}

void TXPStorageService::readImageMapForSurveyId(qint64 surveyId, std::function<void(TXPImageMap)> success,
                                                Failure failure) {
    ioQueue().async([=] {
        MaybeError error;
        const std::optional<TXPJson> json = readSurveyJson(surveyId, kImages, &error);
        if (!json)
            return report(failure, *error);
        const TXPImageMap map = TXPImageMap::initWithValues(*json);
        onMain([success, map] { success(map); });
    });
}

// Removes the images of surveys that are not in the list, along with their image map and marker.
// Definitions and responses stay, but isSurveyAvailable is false for these surveys until they are
// finalized again.
void TXPStorageService::cleanupImagesExcludingSurveyIds(const QList<qint64> &surveyIds) {
    ioQueue().async([surveyIds] {
        for (const QString &name : QDir(pathForDirectoryWithSurveys()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool isNumber = false;
            const qint64 surveyId = name.toLongLong(&isNumber);
            // Folders whose names are not numbers, such as "tmp", are not surveys and are left
            // alone, as is a folder named 0.
            if (!isNumber || surveyId == 0 || surveyIds.contains(surveyId))
                continue;
            MaybeError error;
            const std::optional<TXPJson> json = readSurveyJson(surveyId, kImages, &error);
            // The map holds the names of the image files. If it is missing or cannot be read, the
            // survey is skipped whole and keeps its marker.
            if (!json)
                continue;
            // The marker goes first: if the process ends halfway, the survey counts as incomplete
            // rather than as available with images missing. The map can go before the images
            // because its content is already in memory.
            removePath(surveyFile(surveyId, kFinalized));
            removePath(surveyFile(surveyId, kImages));
            for (const auto &[url, info] : TXPImageMap::initWithValues(*json).imageDic) {
                // Only names of this folder: a name from the map never reaches beyond it.
                if (const MaybeText file = info.imageName
                                               ? childPath(pathForDirectoryWithSurveyId(surveyId), *info.imageName)
                                               : std::nullopt)
                    removePath(*file);
            }
        }
    });
}

// Hands the map to the callback without installing it; directoryForRAT sees it only after the
// caller passes it to setRATMap.
void TXPStorageService::readRATMap(std::function<void(TXPRATMap)> success, Failure failure) {
    ioQueue().async([=] {
        MaybeError error;
        const std::optional<TXPJson> json = readJsonWithPath(dataPath() + u"/Rats"_s, true, &error);
        if (!json)
            return report(failure, *error);
        const TXPRATMap map = TXPRATMap::initWithValues(*json);
        onMain([success, map] { success(map); });
    });
}

void TXPStorageService::saveRATMap(const TXPRATMap &map, Success success, Failure failure) {
    const TXPJson json = map.swgJSONValue();
    ioQueue().async([=] {
        if (const MaybeError error = makeFolder(dataPath()))
            return report(failure, *error);
        if (const MaybeError error = saveObject(json, dataPath() + u"/Rats"_s, true))
            return report(failure, *error);
        if (success)
            onMain(success);
    });
}

// Failure takes an optional error because one case has none: a file that decrypts and parses but
// holds something other than an array.
void TXPStorageService::readSurveyStateDic(std::function<void(SurveyStates)> success,
                                           std::function<void(MaybeError)> failure) {
    ioQueue().async([=] {
        MaybeError error;
        const std::optional<TXPJson> json = readJsonWithPath(dataPath() + u"/SurveyState"_s, true, &error);
        if (!json || !json->is_array()) {
            if (failure)
                onMain([failure, error] { failure(error); });
            return;
        }
        SurveyStates states;
        for (const TXPJson &element : *json) {
            const TXPSurveyState state = TXPSurveyState::initWithValues(element);
            // The id inside the state is the key, so if two elements carry the same id, the later
            // one wins.
            states[state.surveyId] = state;
        }
        onMain([success, states] { success(states); });
    });
}

// Written as an array of the states alone. The keys of the map are not stored; reading takes them
// from each state's own surveyId.
void TXPStorageService::saveSurveyStateDic(const SurveyStates &states, Success success, Failure failure) {
    TXPJson json = TXPJson::array();
    for (const auto &[id, state] : states)
        json.push_back(state.swgJSONValue());
    ioQueue().async([=] {
        if (const MaybeError error = makeFolder(dataPath()))
            return report(failure, *error);
        if (const MaybeError error = saveObject(json, dataPath() + u"/SurveyState"_s, true))
            return report(failure, *error);
        if (success)
            onMain(success);
    });
}

// The script is stored as it comes, without encryption, and loadJSFile reads it back the same way.
// Changing one side means changing the other.
void TXPStorageService::saveJSFile(const QByteArray &data, Success success, Failure failure) {
    ioQueue().async([=] {
        if (const MaybeError error = writeFileAtomically(dataPath() + u"/SurveyWorkflow.js"_s, data))
            return report(failure, *error);
        if (success)
            onMain(success);
    });
}

void TXPStorageService::loadJSFile(std::function<void(QString)> success, Failure failure) {
    ioQueue().async([=] {
        MaybeError readError;
        const std::optional<QByteArray> data = readBytes(dataPath() + u"/SurveyWorkflow.js"_s, readError);
        if (!data)
            return report(failure, storageError(-1, u"Failed to load the workflow js file as data"_s, {}, readError));
        const QString script = QString::fromUtf8(*data);
        // fromUtf8 does not fail on bad input but puts in replacement characters, so the text is
        // encoded again and compared. A stray byte FF, for example, comes back as the three bytes
        // EF BF BD, and the script is refused.
        if (script.toUtf8() != *data)
            return report(failure, storageError(-1, u"Cannot convert workflow js data to string"_s));
        onMain([success, script] { success(script); });
    });
}

// Clears what is held in memory, then the user defaults, then the files. The completion is called
// on the I/O queue itself, not on the main queue as the other callbacks are, so it has to move any
// main-thread work there.
void TXPStorageService::eraseDataWithCompletionBlock(std::function<void(bool, MaybeError)> completion) {
    ioQueue().async([completion] {
        {
            const std::scoped_lock lock(keyState().mutex);
            // With the password gone, the next encryption or decryption asks KeychainHelper for it
            // again instead of using the old keys.
            keyState().password.reset();
            keyState().keys = {};
        }
        setRATMap({});
        for (const QString &key : userDefaults().keys()) {
            if (key.startsWith(kETagKeyPrefix) || key.startsWith(TXPSurveyState::kLastResponseKeyPrefix))
                userDefaults().remove(key);
        }
        MaybeError error;
        const bool erased = eraseData(&error);
        if (completion)
            completion(erased, error);
    });
}

// A folder that does not exist counts as a failure, with ENOENT, so erasing twice in a row returns
// false the second time.
bool TXPStorageService::eraseData(MaybeError *error) {
    if (!QFileInfo::exists(dataPath())) {
        if (error)
            *error = fileError(ENOENT, dataPath());
        return false;
    }
    const MaybeError failure = removePath(dataPath());
    if (failure && error)
        *error = failure;
    return !failure;
}

// The codes tell the stages apart: -1 when the file cannot be read or parsed, the latter wrapping
// the parser's error, and -666 when it cannot be decrypted. Errors of the security domain pass
// through unchanged.
std::optional<TXPJson> TXPStorageService::readJsonWithPath(const QString &path, bool encrypted, MaybeError *error) {
    const auto fail = [&](Error reason) -> std::optional<TXPJson> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return fail(storageError(-1, u"Cannot read the json data from the file %@"_s, path));
    if (encrypted) {
        MaybeError keyError;
        bytes = decryptData(*bytes, &keyError);
        if (!bytes) {
            // A keychain that cannot be read is not a damaged file: its own error tells the two apart.
            if (keyError && keyError->domain == kTavixSecurityDomain)
                return fail(*keyError);
            return fail(storageError(-666, u"Cannot decrypt the data from file %@"_s, path));
        }
    }
    MaybeError parseError;
    std::optional<TXPJson> json = parseJson(*bytes, &parseError);
    if (!json)
        return fail(storageError(-1, u"Cannot serialize the json data read from file %@"_s, path, parseError));
    return json;
}

// Encrypts before it touches the file, so a failure to get the keys or to encrypt leaves an
// existing file as it was. The folder is not made here by name; callers that may be first to write
// call makeFolder beforehand.
MaybeError TXPStorageService::saveObject(const TXPJson &object, const QString &path, bool encrypted) {
    QByteArray bytes = prettyJson(object);
    if (encrypted) {
        MaybeError error;
        const std::optional<QByteArray> sealed = encryptData(bytes, &error);
        if (!sealed)
            return error;
        bytes = *sealed;
    }
    return writeFileAtomically(path, bytes);
}

namespace {

/// The keys, set up once and shared by both queues.
std::optional<std::pair<QByteArray, TXPCipher::Keys>> setUpKeys(MaybeError *error) {
    Keys &state = keyState();
    // Held while the password is fetched and the keys are derived, so when both queues need the
    // keys for the first time, one does the work and the other waits and reuses it.
    const std::scoped_lock lock(state.mutex);
    if (!state.password) {
        const std::optional<QByteArray> password = KeychainHelper::encryptionKey(error);
        if (!password)
            return std::nullopt;
        state.keys = TXPCipher::keysForPassword(*password);
        if (state.keys.encryptionKey.isEmpty() || state.keys.hmacKey.isEmpty()) {
            if (error)
                *error = Error{kTavixSecurityDomain, -41,
                               state.keys.encryptionKey.isEmpty() ? u"Cannot generate encryption key"_s
                                                                  : u"Cannot generate HMAC key"_s};
            return std::nullopt;
        }
        // Set last, after both keys are known to be present. A failure on the way leaves it empty,
        // and the next call tries again from the start.
        state.password = password;
    }
    // Returns copies, so an erase that clears the shared state meanwhile does not change the keys
    // of an operation under way.
    return std::pair{*state.password, state.keys};
}

} // namespace

std::optional<QByteArray> TXPStorageService::encryptData(const QByteArray &data, MaybeError *error) {
    const auto keys = setUpKeys(error);
    if (!keys)
        return std::nullopt;
    return TXPCipher::encrypt(data, keys->second, error);
}

// Passes the password as well as the keys, unlike encryptData: files with salts need keys derived
// from the password, and the shared keys do not fit them.
std::optional<QByteArray> TXPStorageService::decryptData(const QByteArray &data, MaybeError *error) {
    const auto keys = setUpKeys(error);
    if (!keys)
        return std::nullopt;
    return TXPCipher::decrypt(data, keys->second, keys->first, error);
}

// Loads in three steps, each started by the success of the one before: the survey, then its
// response and image map, then the script. The first step to fail reports its error and ends the
// chain.
void TXPStorageService::readSurveyContextWithSurveyId(qint64 surveyId, const QString &rat,
                                                      const std::optional<TXPSessionContext> &sessionContext,
                                                      bool includingImageMap, bool prefixed, bool useLaunchQueue,
                                                      std::function<void(TXPSurveyContextPtr)> success, Failure failure,
                                                      bool startsScript) {
    readSurveyWithId(
        surveyId, prefixed, useLaunchQueue,
        [=](const TXPSurveyPtr &survey) {
            auto context = std::make_shared<TXPSurveyContext>();
            context->survey = survey;
            // Without a session the context gets an empty one, and initializeSurveyResponse then
            // looks for no stored response and starts with a blank one.
            context->sessionContext = sessionContext.value_or(TXPSessionContext{});
            context->rat = rat;
            initializeSurveyResponse(
                context, rat, sessionContext, includingImageMap, useLaunchQueue,
                [=](const TXPSurveyContextPtr &loaded) {
                    const auto failed = [failure](const Error &error) {
                        if (failure)
                            failure(error);
                    };
                    // Without starting the script, the file is still loaded and its text dropped,
                    // so a missing or malformed script fails here too.
                    if (startsScript)
                        loaded->initializeVM([success, loaded] { success(loaded); }, failed);
                    else
                        loadJSFile([success, loaded](const QString &) { success(loaded); }, failed);
                },
                failure);
        },
        failure);
}

void TXPStorageService::readSurveyContextWithSurveyId(qint64 surveyId, const QString &rat,
                                                      const TXPSessionContext &context, bool useLaunchQueue,
                                                      std::function<void(TXPSurveyContextPtr)> success,
                                                      Failure failure) {
    readSurveyContextWithSurveyId(surveyId, rat, context, true, false, useLaunchQueue, std::move(success),
                                  std::move(failure));
}

// A response that is not there is normal and gives a blank one, but a response that is there and
// cannot be read is reported as a failure. The image map follows the same rule.
void TXPStorageService::initializeSurveyResponse(const TXPSurveyContextPtr &context, const QString &rat,
                                                 const std::optional<TXPSessionContext> &sessionContext,
                                                 bool includingImageMap, bool useLaunchQueue,
                                                 std::function<void(TXPSurveyContextPtr)> success, Failure failure) {
    const std::optional<qint64> surveyId = context->survey->surveyId();
    (useLaunchQueue ? launchIoQueue() : ioQueue()).async([=] {
        MaybeError error;
        std::optional<TXPSurveyResponse> response;
        if (surveyId && sessionContext && isSurveyResponseAvailable(*surveyId, rat, *sessionContext)) {
            response = readResponse(*pathForDirectoryWithSurveyId(*surveyId, rat, *sessionContext), &error);
            if (!response)
                return report(failure, *error);
        }
        std::optional<TXPImageMap> imageMap;
        if (includingImageMap) {
            // Starts as an empty map, so a caller who asked for the map gets one even when the
            // survey has no image file. If it was not asked for, the context's own map is left
            // untouched.
            imageMap.emplace();
            if (surveyId && isSurveyImagesAvailable(*surveyId)) {
                const std::optional<TXPJson> json = readSurveyJson(*surveyId, kImages, &error);
                if (!json)
                    return report(failure, *error);
                imageMap = TXPImageMap::initWithValues(*json);
            }
        }
        // The files are read on the queue, but the context is changed on the main queue only,
        // after all reads have succeeded, so a failure leaves it as it was.
        onMain([=] {
            context->response = response.value_or(TXPSurveyResponse{});
            if (response)
                removeResponsesForNonExistingChoices(*context);
            if (includingImageMap)
                context->imageMap = imageMap;
            success(context);
        });
    });
}

// Drops stored choices that the survey no longer defines, as after a newer definition has arrived.
// An answer to a question the survey no longer has is left as it is. The context's survey must be
// set before this runs.
void TXPStorageService::removeResponsesForNonExistingChoices(TXPSurveyContext &context) {
    if (!context.response.questionResponses)
        return;
    for (auto &[questionId, question] : *context.response.questionResponses) {
        const std::optional<TXPQuestion> defined = context.questionWithId(questionId);
        if (!defined || !question.choiceResponses)
            continue;
        // Collected first and erased afterwards, because erasing from the map inside the loop over
        // it would invalidate the loop's iterator.
        std::vector<QUuid> gone;
        for (const auto &[choiceId, choice] : *question.choiceResponses) {
            if (!context.choiceWithId(choiceId, *defined))
                gone.push_back(choiceId);
        }
        for (const QUuid &choiceId : gone)
            question.choiceResponses->erase(choiceId);
    }
}

// Saves each answer set as the response of its own session and reports once for all of them. With
// three sets of which the second fails, the other two stay saved, and failure is called with the
// second's error after all three have replied.
void TXPStorageService::saveAnswerData(const TXPJson &answerSets, const QString &rat, bool /*prefixed*/,
                                       qint64 surveyId, int loadResponseType, Success success, Failure failure) {
    struct Tally {
        int waiting = 0;
        // Holds back the final report while sets are still being queued, when a count of zero does
        // not yet mean that all is done.
        bool isLooping = true;
        MaybeError firstError;
    };
    const auto tally = std::make_shared<Tally>();
    const auto finishIfDone = [tally, success, failure] {
        if (tally->isLooping || tally->waiting > 0)
            return;
        if (tally->firstError) {
            if (failure)
                failure(*tally->firstError);
        } else {
            success();
        }
    };
    for (const TXPJson &element : answerSets.is_array() ? answerSets : TXPJson::array()) {
        const TXPAnswerSet set = TXPAnswerSet::initWithValues(element);
        // For type 2, a set older than the last local update is skipped, so it does not replace
        // newer answers. Milliseconds become seconds for the comparison, 1500 giving 1.5. A set of
        // equal age, or one without a date, is still saved.
        if (loadResponseType == 2 && set.lastModified &&
            double(set.lastModified->toMSecsSinceEpoch()) / 1000.0 < TXPSurveyState(surveyId, rat).lastResponseUpdate())
            continue;
        // A set without a valid context would have no folder of its own; it is left out.
        if (!set.context)
            continue;
        TXPSurveyResponse response;
        response.metadataPosted = true;
        if (const TXPJson *metaData = objectOrNil(element, "metaData"))
            response.metaData = *metaData;
        auto &questions = response.questionResponses.emplace();
        // Answers without a question id are left out, and if an id occurs twice the later answer
        // replaces the earlier.
        for (const TXPAnswer &answer : set.answers) {
            if (answer.questionId)
                questions[*answer.questionId] = convertAnswerToQuestionResponse(answer);
        }
        // Counted before the save is queued, so its reply always finds itself in the count.
        ++tally->waiting;
        saveSurveyResponse(
            response, surveyId, rat, TXPSessionContext{set.context},
            [tally, finishIfDone] {
                --tally->waiting;
                finishIfDone();
            },
            [tally, finishIfDone](const Error &error) {
                --tally->waiting;
                if (!tally->firstError)
                    tally->firstError = error;
                finishIfDone();
            });
    }
    tally->isLooping = false;
    // Covers input that queued nothing, such as an empty array, a value that is not an array, or
    // sets that were all skipped; no reply would come to trigger the report. On the main thread
    // the callback then runs before this method returns.
    if (tally->waiting == 0) {
        if (isMainThread())
            finishIfDone();
        else
            onMain(finishIfDone);
    }
}

} // namespace qh
