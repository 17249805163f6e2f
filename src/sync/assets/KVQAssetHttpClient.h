#pragma once

#include "sync/http/KVQBaseHttpClient.h"

#include <QImage>

#include <mutex>

namespace qh {

class Asset;
class Banner;

inline const QString kAssetErrorDomain = u"com.lanternfield.asset"_s;
/// The remote or the local path is missing.
inline constexpr int kAssetErrorNoPath = 1250;
/// The local path leads to a place where no asset may be.
inline constexpr int kAssetErrorForbiddenPath = 1251;
/// A picture was asked for, and the server's answer is none, such as a sign-in page between the device and the net.
inline constexpr int kAssetErrorNotAPicture = 1252;

/// Answers the event's pictures and documents: from the file store, else from a shipped copy, else by downloading
/// them into the store. Thread-safe.
///
/// Files are read and pictures decoded on workers. Callbacks may be empty and run on the main thread, but for the
/// failure of a missing or forbidden path, which is reported at once. Wrap them in `guarded` to capture `this`.
///
/// A picture is never null: a file or a download that does not decode is taken for missing, and a download that
/// does not decode fails and is not kept, so that it is asked for again only when it is next wanted.
class KVQAssetHttpClient : public KVQBaseHttpClient {
public:
    using AssetPtr = std::shared_ptr<Asset>;
    /// `path` is the full path of the file.
    using DataCallback = std::function<void(const QByteArray &data, const QString &path)>;
    using AssetDataCallback = std::function<void(const QByteArray &data, const QString &path, const AssetPtr &asset)>;
    using ImageCallback = std::function<void(const QImage &image)>;
    using AssetImageCallback = std::function<void(const QImage &image, const AssetPtr &asset)>;
    /// `address` is the URL that failed, or else the local path.
    using FailureCallback = std::function<void(const Error &error, const QString &address)>;

    static KVQAssetHttpClient &sharedInstance();

    /// The folder of the shipped copies; there is none until it is set.
    void setBundleDocumentRootPath(const MaybeText &path);
    /// A relative path is joined to the file store. Nothing for one outside it and the caches, or among the databases.
    static MaybeText fullLocalPathFor(const MaybeText &localPath);
    MaybeText fullBundlePathFor(const MaybeText &localPath) const;

    /// A relative remote path is resolved against the selected event's sync URL.
    void asyncFetchFile(const MaybeText &remotePath, const MaybeText &localPath, DataCallback success = {},
                        FailureCallback failure = {});
    /// Downloads whether or not the file is there.
    void asyncFetchRemoteFileToLocal(const MaybeText &remotePath, const MaybeText &localPath, DataCallback success,
                                     FailureCallback failure = {});
    bool operationInProgressForRemotePath(const QString &url) const;

    // An asset's variants: for this screen's scale, as a thumbnail, and as it was uploaded.
    void fetchAsset(const AssetPtr &asset, AssetDataCallback success, FailureCallback failure = {});
    void fetchAssetThumb(const AssetPtr &asset, AssetDataCallback success, FailureCallback failure = {});
    void fetchOriginalAsset(const AssetPtr &asset, AssetDataCallback success, FailureCallback failure = {});

    // These also set the asset's `assetImage`.
    void fetchImageAsset(const AssetPtr &asset, AssetImageCallback success, FailureCallback failure = {});
    void fetchThumbImageAsset(const AssetPtr &asset, AssetImageCallback success, FailureCallback failure = {});
    /// Prefers the tablet's picture on a tablet.
    void fetchBannerAsset(const std::shared_ptr<Banner> &banner, AssetImageCallback success,
                          FailureCallback failure = {});

    /// A picture at the screen's scale, such as one of the theme's.
    void fetchImageAt(const MaybeText &remotePath, const MaybeText &localPath, ImageCallback success,
                      FailureCallback failure = {});
    /// The same at the given scale.
    void fetchImageAt(const MaybeText &remotePath, const MaybeText &localPath, double scale, ImageCallback success,
                      FailureCallback failure = {});
    /// The same without waiting for a download; null when there is none. Here a shipped copy wins.
    QImage localCachedImageForPath(const MaybeText &localPath) const;

    /// 3 for a path with "-3x" or "@3x", 2 likewise, else 1.
    static double scaleFromImagePath(const QString &path);
    static QImage scaledImageForData(const QByteArray &data, const QString &path);
    /// At scale 1.
    static QImage imageWithPath(const QString &path);

    static QString localGeoMapIconPathForLocationType(const QString &type);
    static QString localGeoMapMarkerIconPathForLocationType(const QString &type);

private:
    KVQAssetHttpClient();

    /// Takes a file on a worker and answers how to hand it over, or nothing when it is of no use.
    using Taker = std::function<Job(const QByteArray &data, const QString &path)>;
    void lookUp(const MaybeText &remotePath, const MaybeText &localPath, Taker take, FailureCallback failure);
    /// Keeps only what `take` takes, and keeps it before it is handed over.
    void download(const QString &url, const QString &path, Taker take, FailureCallback failure);

    using Variant = QString (*)(QString path);
    void fetchVariant(const AssetPtr &asset, Variant variant, AssetDataCallback success, FailureCallback failure);
    void fetchImageVariant(const AssetPtr &asset, Variant variant, AssetImageCallback success, FailureCallback failure);

    mutable std::mutex m_mutex;
    MaybeText m_bundleDocumentRootPath;
};

} // namespace qh
