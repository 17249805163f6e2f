/*
 * Finds an event's files and pictures by trying the file store, then a shipped copy, then a
 * download that is written to the store. The fetch methods work out the paths and pass along a
 * taker, which judges the bytes and answers a job that hands them over, or an empty job to turn
 * them down. An empty job sends a lookup on to the next source, and makes a download fail without
 * being stored. The local path is resolved and checked before any file is read or request made.
 * Reading, decoding and writing happen on workers, and the results go back through the main queue.
 */
#include "sync/assets/KVQAssetHttpClient.h"

#include "foundation/OutsideValues.h"
#include "foundation/strings/ImagePaths.h"
#include "foundation/strings/Inflection.h"
#include "foundation/strings/Strings.h"
#include "model/content/Banner.h"
#include "model/event/Event.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "sync/http/LFWebServices.h"

#include <QDir>
#include <QFileInfo>

namespace qh {
namespace {

using Client = KVQAssetHttpClient;

// Further requests wait in the operation queue until one of these has finished.
constexpr int kConcurrentDownloads = 10;

bool isWithin(const QString &path, const QString &folder) {
    // The slash keeps out siblings and the folder itself: for "/a/store", neither "/a/store2/x"
    // nor "/a/store" is within. The path must be cleaned beforehand, since one with ".." in it
    // could pass a comparison of prefixes.
    return path.startsWith(QDir::cleanPath(folder) + u'/');
}

/// Paths come from the server, and whatever file is in an asset's way is removed. So only the file store and the
/// caches will do: the other folders hold object stores and backups.
bool mayHoldAssets(const QString &path) {
    const QString store = Home::privateDocumentsFolder();
    // The added slash makes the databases folder itself count as inside, so no asset can take its
    // place. A file such as "databases.png" beside it is still allowed.
    if (isWithin(path + u'/', store + u"/databases"_s))
        return false;
    return isWithin(path, store) || isWithin(path, Home::cachesFolder());
}

/// Answers where the file belongs, or reports why it cannot be fetched.
MaybeText destinationOf(const MaybeText &remotePath, const MaybeText &localPath,
                        const Client::FailureCallback &failure) {
    // A path in the result also means that there is a remote path, which the callers then
    // dereference unchecked.
    const bool hasPaths = lf_hasText(remotePath) && lf_hasText(localPath);
    MaybeText path = hasPaths ? Client::fullLocalPathFor(localPath) : std::nullopt;
    // Reported directly on the caller's thread, before the fetch method returns. Without a
    // callback the fetch ends silently.
    if (!path && failure) {
        failure(hasPaths ? Error{kAssetErrorDomain, kAssetErrorForbiddenPath,
                                 u"asyncFetchFile: the local path is not one for assets"_s}
                         : Error{kAssetErrorDomain, kAssetErrorNoPath,
                                 u"asyncFetchFile: no remote or local path to fetch from"_s},
                localPath.value_or(QString()));
    }
    return path;
}

QString remoteUrl(const QString &remotePath) {
    return KVQBaseHttpClient::absoluteUrl(LFWebServices::baseSyncUrl().value_or(QString()), remotePath);
}

void store(const QString &path, const QByteArray &data) {
    const QFileInfo parent(QFileInfo(path).path());
    // A plain file where the parent folder belongs would keep the folder from being made, so it
    // goes first.
    if (parent.exists() && !parent.isDir())
        removePath(parent.filePath());
    // This call and `writeFileAtomically` answer true on failure, not on success. Either failure
    // is only logged, and `download` still hands the bytes over.
    if (makeFolder(parent.filePath())) {
        logDebug("asyncFetchRemoteFileToLocal:%@ -- (60) FAILED creating directory", path);
        return;
    }
    if (writeFileAtomically(path, data))
        logDebug("KVQAssetHttpClient: failed creating file at path %@", path);
}

QImage imageAtScale(const QByteArray &data, double scale) {
    QImage image = outside::picture(data);
    // The ratio changes the size at which the picture is drawn, not its pixels: 200 by 100 pixels
    // at scale 2 are drawn as 100 by 50. A null image stays null, which is how callers notice data
    // that did not decode.
    image.setDevicePixelRatio(scale);
    return image;
}

/// Any file will do, such as a document.
auto takingAnything(Client::DataCallback callback) {
    return [callback = std::move(callback)](const QByteArray &data, const QString &path) -> Job {
        // The job exists even without a callback, so the file counts as taken and a download is
        // still stored.
        return [=] {
            if (callback)
                mainQueue().async([=] { callback(data, path); });
        };
    };
}

/// Only a file that decodes, decoded here on the worker.
auto takingPictures(double scale, Client::ImageCallback callback) {
    return [scale, callback = std::move(callback)](const QByteArray &data, const QString &) -> Job {
        const QImage image = imageAtScale(data, scale);
        // The empty job turns the file down: a lookup tries its next source, and a download
        // reports that it got no picture.
        if (image.isNull())
            return {};
        return [=] {
            if (callback)
                mainQueue().async([=] { callback(image); });
        };
    };
}

void report(const Client::FailureCallback &failure, const Error &error, const QString &address, const QString &path) {
    // The callback is told the address, while `path` serves the log alone.
    if (failure)
        mainQueue().async([failure, error, address] { failure(error, address); });
    else
        logDebug("Encountered error fetching path %@:\n\t%@", error, path);
}

MaybeText variantOf(const MaybeText &path, QString (*variant)(QString)) {
    // An absent path stays absent, so that `destinationOf` can report it as missing.
    return path ? MaybeText(variant(*path)) : std::nullopt;
}

Client::ImageCallback settingImageOf(const Client::AssetPtr &asset, Client::AssetImageCallback callback) {
    return [asset, callback = std::move(callback)](const QImage &image) {
        // Pictures are handed over on the main queue, so the asset is changed there, and before
        // the callback sees it. A null asset does not get this far: it has no paths, and its fetch
        // fails first.
        asset->assetImage = image;
        if (callback)
            callback(image, asset);
    };
}

/// Stands in for a missing asset, which fails like one without paths.
const Asset &orBlank(const Client::AssetPtr &asset) {
    static const auto &blank = *new Asset;
    return asset ? *asset : blank;
}

QString mapIconPath(QString type, const QString &suffix) {
    // With the suffix "Icon.png", the type "meeting room" becomes "meeting_room", then a
    // camel-case name whose first letter is lowered, and ends as "meetingRoomIcon.png".
    const QString name = camelize(type.replace(u' ', u'_'));
    return formatText("documents://assets/events/%@/images/map_icons/%@%@",
                      Event::selectedEventOid().value_or(QString()), name.left(1).toLower() + name.mid(1), suffix);
}

} // namespace

KVQAssetHttpClient::KVQAssetHttpClient() : KVQBaseHttpClient(QString()) {
    requestSerializer.timeout = 8s;
    // Replies stay raw bytes, since documents come this way as well as pictures; the taker does
    // the decoding.
    responseSerializer = ResponseSerializer::data();
    operationQueue().setMaxConcurrentOperationCount(kConcurrentDownloads);
    // The reply handler in `download` decodes and writes files, which would hold up the main
    // thread.
    completeOnGlobalQueue();
}

KVQAssetHttpClient &KVQAssetHttpClient::sharedInstance() {
    // Never deleted, so workers and pending replies can use the client for as long as the process
    // runs.
    static auto &client = *new KVQAssetHttpClient;
    return client;
}

void KVQAssetHttpClient::setBundleDocumentRootPath(const MaybeText &path) {
    const std::scoped_lock lock(m_mutex);
    m_bundleDocumentRootPath = path;
}

MaybeText KVQAssetHttpClient::fullLocalPathFor(const MaybeText &localPath) {
    // A null character would end the path early in the system's file calls, and the file opened
    // would then differ from the one checked.
    if (!lf_hasText(localPath) || localPath->contains(QChar::Null))
        return std::nullopt;
    // Cleaning comes before the check, so "images/../databases/x" is seen as "databases/x" and
    // refused. An absolute path is not joined to the store but must pass the same check.
    const QString path =
        QDir::cleanPath(localPath->startsWith(u'/') ? *localPath : Home::privateDocumentsFolder() + u'/' + *localPath);
    return mayHoldAssets(path) ? MaybeText(path) : std::nullopt;
}

MaybeText KVQAssetHttpClient::fullBundlePathFor(const MaybeText &localPath) const {
    const std::scoped_lock lock(m_mutex);
    return m_bundleDocumentRootPath && localPath ? confinedPath(*m_bundleDocumentRootPath, *localPath) : std::nullopt;
}

void KVQAssetHttpClient::asyncFetchFile(const MaybeText &remotePath, const MaybeText &localPath, DataCallback success,
                                        FailureCallback failure) {
    lookUp(remotePath, localPath, takingAnything(std::move(success)), std::move(failure));
}

void KVQAssetHttpClient::asyncFetchRemoteFileToLocal(const MaybeText &remotePath, const MaybeText &localPath,
                                                     DataCallback success, FailureCallback failure) {
    // An empty answer needs no other branch, as `destinationOf` has already reported the failure.
    if (const MaybeText path = destinationOf(remotePath, localPath, failure))
        download(remoteUrl(*remotePath), *path, takingAnything(std::move(success)), std::move(failure));
}

bool KVQAssetHttpClient::operationInProgressForRemotePath(const QString &url) const {
    // Compares whole request URLs, so the caller has to pass the resolved address of the variant,
    // not an asset's relative path. A fetch still looking through local files has no request yet
    // and is not found.
    return std::ranges::any_of(requestOperations(),
                               [&](const HttpOperationPtr &operation) { return operation->request().url == url; });
}

void KVQAssetHttpClient::fetchAsset(const AssetPtr &asset, AssetDataCallback success, FailureCallback failure) {
    fetchVariant(asset, stringWithScaledAssetPathString, std::move(success), std::move(failure));
}

void KVQAssetHttpClient::fetchAssetThumb(const AssetPtr &asset, AssetDataCallback success, FailureCallback failure) {
    fetchVariant(asset, stringWithScaledThumbnailAssetPathString, std::move(success), std::move(failure));
}

void KVQAssetHttpClient::fetchOriginalAsset(const AssetPtr &asset, AssetDataCallback success, FailureCallback failure) {
    fetchVariant(asset, stringWithOriginalAssetPathString, std::move(success), std::move(failure));
}

void KVQAssetHttpClient::fetchImageAsset(const AssetPtr &asset, AssetImageCallback success, FailureCallback failure) {
    fetchImageVariant(asset, stringWithScaledAssetPathString, std::move(success), std::move(failure));
}

void KVQAssetHttpClient::fetchThumbImageAsset(const AssetPtr &asset, AssetImageCallback success,
                                              FailureCallback failure) {
    fetchImageVariant(asset, stringWithScaledThumbnailAssetPathString, std::move(success), std::move(failure));
}

void KVQAssetHttpClient::fetchBannerAsset(const std::shared_ptr<Banner> &banner, AssetImageCallback success,
                                          FailureCallback failure) {
    // Taking the ordinary route with no asset gives the caller the usual error for missing paths.
    if (!banner)
        return fetchImageAsset(nullptr, std::move(success), std::move(failure));
    const auto forDevice = [](const MaybeText &tablet, const MaybeText &phone) {
        // A tablet value that is absent or blank falls back to the phone's.
        return Device::isTablet() && lf_hasVisibleText(tablet) ? tablet : phone;
    };
    const MaybeText url = forDevice(banner->assetTabletUrl, banner->assetUrl);
    const MaybeText path = forDevice(banner->assetTabletPath, banner->assetPath);
    fetchImageAt(variantOf(url, stringWithScaledAssetPathString), variantOf(path, stringWithScaledAssetPathString),
                 scaleFromImagePath(path.value_or(QString())), settingImageOf(banner, std::move(success)),
                 std::move(failure));
}

void KVQAssetHttpClient::fetchImageAt(const MaybeText &remotePath, const MaybeText &localPath, ImageCallback success,
                                      FailureCallback failure) {
    // The scale marks in the file's name are not looked at here: a "-2x" picture on a screen of
    // scale 3 gets scale 3.
    fetchImageAt(remotePath, localPath, Device::scale(), std::move(success), std::move(failure));
}

void KVQAssetHttpClient::fetchImageAt(const MaybeText &remotePath, const MaybeText &localPath, double scale,
                                      ImageCallback success, FailureCallback failure) {
    lookUp(remotePath, localPath, takingPictures(scale, std::move(success)), std::move(failure));
}

QImage KVQAssetHttpClient::localCachedImageForPath(const MaybeText &localPath) const {
    // Reads and decodes on the calling thread. A path that is refused, cannot be read or does not
    // decode is passed over for the next.
    for (const MaybeText &path : {fullBundlePathFor(localPath), fullLocalPathFor(localPath)}) {
        const auto data = path ? readFile(*path) : std::nullopt;
        if (QImage image = data ? imageAtScale(*data, Device::scale()) : QImage(); !image.isNull())
            return image;
    }
    return {};
}

double KVQAssetHttpClient::scaleFromImagePath(const QString &path) {
    // The larger scale is tested first, so a path with both marks answers 3. The whole path is
    // searched, folders included.
    if (path.contains(u"-3x") || path.contains(u"@3x"))
        return 3;
    return path.contains(u"-2x") || path.contains(u"@2x") ? 2 : 1;
}

QImage KVQAssetHttpClient::scaledImageForData(const QByteArray &data, const QString &path) {
    return imageAtScale(data, scaleFromImagePath(path));
}

QImage KVQAssetHttpClient::imageWithPath(const QString &path) {
    return outside::pictureInFile(path);
}

QString KVQAssetHttpClient::localGeoMapIconPathForLocationType(const QString &type) {
    return mapIconPath(type, u"Icon.png"_s);
}

QString KVQAssetHttpClient::localGeoMapMarkerIconPathForLocationType(const QString &type) {
    return mapIconPath(type, u"IconMarker.png"_s);
}

void KVQAssetHttpClient::lookUp(const MaybeText &remotePath, const MaybeText &localPath, Taker take,
                                FailureCallback failure) {
    const MaybeText path = destinationOf(remotePath, localPath, failure);
    if (!path)
        return;
    // The URL and the shipped path are worked out before the worker starts, so a later change of
    // the selected event or of the shipped folder does not affect this lookup.
    globalQueue().async([=, this, url = remoteUrl(*remotePath), shippedPath = fullBundlePathFor(localPath)] {
        const auto taken = [&](const MaybeText &file, bool emptyCounts) -> Job {
            const auto data = file ? readFile(*file) : std::nullopt;
            // An empty file in the store counts as missing and is looked for elsewhere, while an
            // empty shipped copy is accepted as it is.
            return data && (emptyCounts || !data->isEmpty()) ? take(*data, *file) : Job();
        };
        // A stored picture that does not decode also falls through, and a successful download then
        // replaces it.
        if (const Job handOver = taken(path, false))
            handOver();
        else if (const Job shipped = taken(shippedPath, true))
            shipped();
        else
            download(url, *path, take, failure);
    });
}

void KVQAssetHttpClient::download(const QString &url, const QString &path, Taker take, FailureCallback failure) {
    get(url, {}, [=](const HttpReply &reply) {
        if (reply.error)
            return report(failure, *reply.error, reply.request.url, path);
        // Judged before anything is written, so an answer that is no picture cannot replace a good
        // file.
        const Job handOver = take(reply.body, path);
        if (!handOver) {
            return report(failure, {kAssetErrorDomain, kAssetErrorNotAPicture, u"The server's answer is no picture"_s},
                          reply.request.url, path);
        }
        // Stored first, so that the callback can open the file at the path it is given.
        store(path, reply.body);
        handOver();
    });
}

void KVQAssetHttpClient::fetchVariant(const AssetPtr &asset, Variant variant, AssetDataCallback success,
                                      FailureCallback failure) {
    const auto passOn = [asset, success = std::move(success)](const QByteArray &data, const QString &path) {
        if (success)
            success(data, path, asset);
    };
    // The variant is applied to the address and the local path alike, which keeps the two in step
    // for each size.
    asyncFetchFile(variantOf(orBlank(asset).assetUrl, variant), variantOf(orBlank(asset).assetPath, variant), passOn,
                   std::move(failure));
}

void KVQAssetHttpClient::fetchImageVariant(const AssetPtr &asset, Variant variant, AssetImageCallback success,
                                           FailureCallback failure) {
    const MaybeText path = variantOf(orBlank(asset).assetPath, variant);
    // The scale is read from the variant's path, not the asset's own: if the variant's name holds
    // "@2x", the picture gets scale 2.
    fetchImageAt(variantOf(orBlank(asset).assetUrl, variant), path, scaleFromImagePath(path.value_or(QString())),
                 settingImageOf(asset, std::move(success)), std::move(failure));
}

} // namespace qh
