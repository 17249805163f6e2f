/*
 * Keeps one current theme and answers lookups of colours and pictures from it, with the built-in
 * defaults behind it. New theme text arrives through the service or loadThemeFromJson and goes to
 * themeDidChange, which compares it with the former theme, stores it, makes it current, downloads
 * the changed pictures and then posts the notifications. Lookups copy a shared pointer under
 * m_themeMutex and read the theme without the lock. Where both mutexes are needed, m_storeMutex is
 * taken first.
 */
#include "theme/KVQThemeEngine.h"

#include "database/DatabaseContexts.h"
#include "foundation/ColorText.h"
#include "foundation/Json.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/ImagePaths.h"
#include "foundation/strings/Strings.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "sync/assets/KVQAssetHttpClient.h"
#include "theme/KVQTheme.h"
#include "theme/KVQThemeHttpClient.h"
#include "theme/ScreenShape.h"
#include "theme/images/Images.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace qh {

namespace {

// A set has no fixed order, so the keys are sorted to make the downloads and the posted lists come
// out alike each time.
QStringList changedKeys(const Value::Object &elements, const Value::Object &formerElements) {
    QStringList keys = keysWithDifferentValuesFrom(elements, formerElements).values();
    keys.sort();
    return keys;
}

// Deletes what is stored before saving, because reloadCurrentTheme takes the first theme it finds.
// A failure is only logged, so the caller makes the theme current even when the database refuses
// it. Call it with m_storeMutex held.
void replaceStoredTheme(KVQTheme &theme) {
    const KVQDatabaseQueue queue = currentEventDatabaseQueue();
    const auto reason = [](const MaybeError &error) { return error ? error->localizedDescription() : QString(); };
    MaybeError error;
    for (const auto &stored : KVQTheme::allObjectsInDatabaseQueue(queue)) {
        if (!stored->deleteInDatabaseQueue(queue, &error))
            logError("Unable to delete theme: %@", reason(error));
    }
    if (!theme.saveInDatabaseQueue(queue, &error))
        logError("Unable to save theme: %@", reason(error));
}

/// Reads only the header and the markers, since the answers come on the main thread. A file cut short is not kept.
bool looksLikePicture(QByteArray data) {
    // QBuffer wants a pointer to an array it could write to, which is why the data comes by value.
    QBuffer buffer(&data);
    return QImageReader(&buffer).canRead() && outside::isWholePicture(data);
}

// Ends one download of a batch. A failure is only logged, so the other downloads and the batch's
// completion go on, and a file already at the path stays as it was.
void storeDownload(const QString &key, const QString &path, const HttpReply &reply) {
    MaybeError error = reply.error;
    // A page that a network put in the picture's place is not kept for one.
    if (!error && !reply.body.isEmpty()) {
        error =
            looksLikePicture(reply.body)
                ? writeFileAtomically(path, reply.body)
                : MaybeError(Error{kAssetErrorDomain, kAssetErrorNotAPicture, u"The server's answer is no picture"_s});
    }
    if (error) {
        logDebug("Couldn't fetch themed image with key %@ at %@ because %@", key, reply.request.url,
                 error->description());
    }
}

// The answer may still be null after logging, so handlers must cope with a null image.
Image defaultImageOrLog(const QString &key) {
    const Image image = KVQThemeDefaults::defaultImageForKey(key);
    if (!image)
        logError("----- NO ASSET FOUND FOR default themed image asset with key: %@ ------", key);
    return image;
}

} // namespace

/// The engine's line to the theme service.
class KVQThemeEngine::Service : KVQThemeHttpClientDelegate {
public:
    explicit Service(KVQThemeEngine &engine) : m_engine(engine) {}

    // Members are initialised in the order of their declaration, so the client gets this delegate
    // before m_engine is bound. That works because the client's constructor only keeps the
    // reference.
    KVQThemeHttpClient client{*this};

private:
    void httpClientDidFetchThemeJson(const QString &json) override {
        if (json.isEmpty())
            return;
        // The current theme's text has its asset paths scaled already, so the new text is scaled
        // before the two are compared; otherwise an unchanged theme would be stored and downloaded
        // again at each sync. An equal text ends the sync here, while a different one ends it when
        // the pictures are done.
        const auto current = m_engine.currentTheme();
        if (current && current->themeJson == stringWithScaledAssetPathString(json))
            notifications().post(KVQThemeEngineSyncDidFinishNotification, {}, &m_engine);
        else
            m_engine.themeDidChange(KVQTheme::themeWithThemeJson(json));
    }

    void httpClientDidFailFetchingJson() override {
        notifications().post(KVQThemeEngineSyncDidFailNotification, {}, &m_engine);
    }

    KVQThemeEngine &m_engine;
};

// The mutexes are not yet constructed when the service is made, so its constructor must not call
// into the engine.
KVQThemeEngine::KVQThemeEngine() : m_service(new Service(*this)) {}

KVQThemeEngine &KVQThemeEngine::sharedInstance() {
    static auto &engine = *new KVQThemeEngine; // Never destroyed: requests may end while the process does.
    return engine;
}

KVQThemeHttpClient &KVQThemeEngine::httpClient() const {
    return m_service->client;
}

std::optional<QColor> KVQThemeEngine::fetchThemeableColorForKey(const QString &key) const {
    // This copy of the pointer keeps the theme alive even if another thread replaces it during the
    // lookup.
    const auto theme = currentTheme();
    const MaybeText rgb = theme ? theme->colorElements.value(key)["rgb"].asText() : std::nullopt;
    // The default steps in only where the theme has no text for the key. A text that cannot be
    // parsed gives nothing, not the default.
    return lf_hasText(rgb) ? colorWithRGBString(rgb) : KVQThemeDefaults::defaultColorForKey(key);
}

Image KVQThemeEngine::colorImage(const Image &image, const QString &colorKey) const {
    const auto color = fetchThemeableColorForKey(colorKey);
    return color ? image.tinted(*color) : image;
}

// With no theme or an empty key the asset is built from an empty value, so callers need no check
// of their own for a missing theme.
KVQThemeAsset KVQThemeEngine::assetForKey(const QString &key) const {
    const auto theme = currentTheme();
    return KVQThemeAsset(theme && !key.isEmpty() ? theme->imageElements.value(key) : Value());
}

Image KVQThemeEngine::themeableImageForKey(const QString &key) const {
    const MaybeText path = assetForKey(key).filePath();
    // A file that is missing or cannot be decoded gives a null image, which leads to the default
    // below.
    const Image stored = path ? Image::fromFile(*path, Device::scale()) : Image();
    return stored ? stored : KVQThemeDefaults::defaultImageForKey(key);
}

void KVQThemeEngine::fetchThemeableImageForKey(const QString &key, ImageHandler onSuccess) const {
    // Both closures hold the handler, and the one for failure hands it the default, so the caller
    // gets an image either way.
    fetchThemeableImageForKey(key, onSuccess, [key, onSuccess](const Error &error, const QString &remoteAddress) {
        logError("----- Failed to fetch asset at remote path: %@", remoteAddress);
        logError("Error:%@", error.localizedDescription());
        onSuccess(defaultImageOrLog(key));
    });
}

void KVQThemeEngine::fetchThemeableImageForKey(const QString &key, ImageHandler onSuccess,
                                               FailureHandler onFail) const {
    const KVQThemeAsset asset = assetForKey(key);
    // This answer comes before the method returns, and onFail is not called even if the key has no
    // default.
    if (!asset.isDownloadable()) {
        onSuccess(defaultImageOrLog(key));
        return;
    }
    // Without a file path the client fails the request.
    KVQAssetHttpClient::sharedInstance().fetchImageAt(asset.uri, asset.filePath(), std::move(onSuccess),
                                                      std::move(onFail));
}

// The name concerns failed downloads only: a key that the theme has no picture for still gets the
// default.
void KVQThemeEngine::fetchThemeableImageForKeyWithoutFallback(const QString &key, ImageHandler onSuccess) const {
    fetchThemeableImageForKey(key, std::move(onSuccess), {});
}

void KVQThemeEngine::themedImageWithImageKey(const QString &imageKey, const QString &themeKey,
                                             std::function<void(const Image &, bool)> completion) const {
    // The colour is looked up when an image is delivered, so a picture that arrives late is tinted
    // by the theme current at that time.
    const auto tinted = [this, imageKey, themeKey](const Image &image) {
        const bool mayBeTinted = image.isTemplate() || isTintableImage(imageKey);
        return mayBeTinted ? lf_imageWithGrayPortionTintedWithColor(image, fetchThemeableColorForKey(themeKey)) : image;
    };
    const bool needsFetch = assetForKey(imageKey).isDownloadable() && !hasImageForKey(imageKey);
    // With the theme's file on disk there is one call, marked true. With only a default and a
    // download due there are two, true and then false. With neither a default nor a file, but a
    // download due, only the later call comes. With nothing to show and nothing to fetch, a null
    // image is still delivered, so that the caller hears back.
    if (const Image atHand = themeableImageForKey(imageKey); atHand || !needsFetch)
        completion(tinted(atHand), true);
    if (needsFetch)
        fetchThemeableImageForKey(imageKey, [=](const Image &image) { completion(tinted(image), false); });
}

bool KVQThemeEngine::hasImageForKey(const QString &key) const {
    const MaybeText path = assetForKey(key).filePath();
    // This looks only for a file and does not decode it.
    return path && QFileInfo(*path).isFile();
}

bool KVQThemeEngine::hasDefaultImageForKey(const QString &key) const {
    return KVQThemeDefaults::defaultImageExistsForKey(key);
}

bool KVQThemeEngine::isTintableImage(const QString &key) const {
    return assetForKey(key).isTintable;
}

// A texture listed in the theme wins over the device's own background, even before its file has
// been downloaded. The two arguments matter only on phones.
QString KVQThemeEngine::textureKeyOr(const QString &phone, const QString &tallPhone) const {
    if (const auto theme = currentTheme(); theme && theme->imageElements.contains(backgroundTextureKey()))
        return backgroundTextureKey();
    if (Device::isTablet())
        return u"ipad_detail_background"_s;
    return is16x9AspectRatioPhone() ? tallPhone : phone;
}

QString KVQThemeEngine::detailBackgroundKey() const {
    return textureKeyOr(u"iphone_detail_background"_s, u"iphone_5_detail_background"_s);
}

QString KVQThemeEngine::wallpaperKey() const {
    return textureKeyOr(u"iphone_wallpaper"_s, u"iphone_5_wallpaper"_s);
}

QString KVQThemeEngine::splashKey() const {
    const auto choose = [this](const QString &current, const QString &legacy) {
        // The legacy key wins only when it alone is custom. On a landscape tablet with a custom
        // ipad_splash and no custom tablet_4x3_landscape_splash the answer is ipad_splash; with
        // both custom it is the newer key.
        return !assetForKey(current).isCustom && assetForKey(legacy).isCustom ? legacy : current;
    };
    if (Device::isTablet()) {
        return choose(Device::isLandscape() ? u"tablet_4x3_landscape_splash"_s : u"tablet_4x3_portrait_splash"_s,
                      u"ipad_splash"_s);
    }
    return is16x9AspectRatioPhone() ? choose(u"phone_16x9_splash"_s, u"iphone_5_splash"_s)
                                    : choose(u"phone_3x2_splash"_s, u"iphone_splash"_s);
}

std::shared_ptr<const KVQTheme> KVQThemeEngine::currentTheme() const {
    // The lock covers just the copying of the pointer, so a lookup does not wait for the database
    // work in themeDidChange.
    const std::scoped_lock lock(m_themeMutex);
    return m_currentTheme;
}

void KVQThemeEngine::setCurrentTheme(std::shared_ptr<const KVQTheme> theme) {
    const std::scoped_lock lock(m_themeMutex);
    m_currentTheme = std::move(theme);
}

void KVQThemeEngine::themeDidChange(const std::shared_ptr<KVQTheme> &theme) {
    if (!theme)
        return;
    QStringList colorKeys;
    QStringList imageKeys;
    {
        // Comparing, storing and switching form one step. Without the lock, two themes applied at
        // once could leave one stored and the other current, or report changes against a theme
        // already replaced.
        const std::scoped_lock lock(m_storeMutex);
        const auto former = currentTheme();
        // Without a former theme the comparison is against an empty object.
        colorKeys = changedKeys(theme->colorElements, former ? former->colorElements : Value::Object());
        imageKeys = changedKeys(theme->imageElements, former ? former->imageElements : Value::Object());
        replaceStoredTheme(*theme);
        setCurrentTheme(theme);
    }
    // The lock is released by now, so a slow download does not hold up another theme. The posts
    // wait for the batch, so that listeners who reload pictures find the new files. If one picture
    // and no colour changed, the images notice goes out first and the finish notice second.
    downloadImages(*theme, imageKeys, [this, colorKeys, imageKeys] {
        if (!imageKeys.isEmpty())
            notifications().post(KVQThemeEngineImagesDidChangeNotification, {{KVQThemeEngineChangeKeys, imageKeys}},
                                 this);
        if (!colorKeys.isEmpty())
            notifications().post(KVQThemeEngineColorsDidChangeNotification, {{KVQThemeEngineChangeKeys, colorKeys}},
                                 this);
        notifications().post(KVQThemeEngineSyncDidFinishNotification, {}, this);
    });
}

void KVQThemeEngine::downloadImages(const KVQTheme &theme, const QStringList &keys, std::function<void()> completion) {
    KVQThemeHttpClient &client = httpClient();
    std::vector<HttpOperationPtr> downloads;
    for (const QString &key : keys) {
        const KVQThemeAsset asset(theme.imageElements.value(key));
        // Skipped keys stay in the list that themeDidChange posts; they just cause no request. The
        // check for a downloadable asset must also come before the uri is dereferenced below.
        if (key.contains(u"android") || !asset.isDownloadable())
            continue;
        const MaybeText path = asset.filePath();
        if (!path) {
            logWarn("The themed image with key %@ has a path where no picture may be", key);
            continue;
        }
        // The key and path are copied into the callback, since it runs after this loop is over.
        // There is no check for an existing file, so a changed picture is fetched again and
        // overwritten.
        downloads.push_back(client.operationWithRequest(client.request(u"GET"_s, *asset.uri),
                                                        std::bind_front(storeDownload, key, *path)));
    }
    // The batch is queued even when it is empty, because its completion carries the notifications.
    client.enqueueBatch(downloads, std::move(completion));
}

void KVQThemeEngine::loadThemeFromJson(const QString &json) {
    // themeDidChange ignores null, so a text that does not parse needs the explicit reset;
    // otherwise the previous theme would stay current.
    if (const auto theme = KVQTheme::themeWithThemeJson(json))
        themeDidChange(theme);
    else
        resetCurrentTheme();
}

void KVQThemeEngine::reloadCurrentTheme() {
    // The lock keeps this from reading the database between the deleting and the saving in
    // replaceStoredTheme.
    const std::scoped_lock lock(m_storeMutex);
    const auto stored = KVQTheme::allObjectsInDatabaseQueue(currentEventDatabaseQueue()).value(0);
    setCurrentTheme(stored && stored->themeJson ? KVQTheme::themeWithThemeJson(*stored->themeJson) : nullptr);
}

} // namespace qh
