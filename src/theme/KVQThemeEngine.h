#pragma once

#include "kit/Image.h"
#include "platform/Error.h"
#include "theme/KVQThemeDefaults.h"
#include "theme/ThemeKeys.h"

#include <mutex>

namespace qh {

class KVQTheme;
class KVQThemeHttpClient;
struct KVQThemeAsset;

// A change of theme posts these three on the main thread, in this order; the first two only when they have keys.
inline const QString KVQThemeEngineImagesDidChangeNotification = u"KVQThemeEngineImagesDidChangeNotification"_s;
inline const QString KVQThemeEngineColorsDidChangeNotification = u"KVQThemeEngineColorsDidChangeNotification"_s;
inline const QString KVQThemeEngineSyncDidFinishNotification = u"KVQThemeEngineSyncDidFinishNotification"_s;
inline const QString KVQThemeEngineSyncDidFailNotification = u"KVQThemeEngineSyncDidFailNotification"_s;
/// In the user info: the keys that changed, as a list of texts.
inline const QString KVQThemeEngineChangeKeys = u"KVQThemeEngineChangeKeys"_s;

/// Answers colours and pictures by key, from the open event's theme or else the defaults, and applies new themes.
/// Thread-safe. Views mostly use it through theme/Theming.h.
class KVQThemeEngine {
public:
    using ImageHandler = std::function<void(const Image &)>;
    using FailureHandler = std::function<void(const Error &, const QString &remoteAddress)>;

    static KVQThemeEngine &sharedInstance();

    /// Nothing for a key without a colour, and for one that the theme spells wrongly.
    std::optional<QColor> fetchThemeableColorForKey(const QString &key) const;
    /// The image's silhouette in that colour.
    Image colorImage(const Image &image, const QString &colorKey) const;

    /// The stored picture, or else the default. It never goes to the network.
    Image themeableImageForKey(const QString &key) const;
    /// Answers with the default at once when the theme has no such picture. Otherwise it answers on the main thread,
    /// after a download if need be, and with the default when that fails. Wrap handlers in `guarded`.
    void fetchThemeableImageForKey(const QString &key, ImageHandler onSuccess) const;
    /// A failed download goes to `onFail` instead.
    void fetchThemeableImageForKey(const QString &key, ImageHandler onSuccess, FailureHandler onFail) const;
    /// A failed download calls nothing.
    void fetchThemeableImageForKeyWithoutFallback(const QString &key, ImageHandler onSuccess) const;
    /// An icon, in the colour of `themeKey` if it may be tinted. Answers at once with what is at hand, if anything,
    /// and once more when the theme's own picture had to be fetched.
    void themedImageWithImageKey(const QString &imageKey, const QString &themeKey,
                                 std::function<void(const Image &, bool isImmediate)> completion) const;

    /// Whether the theme has that picture and its file is there.
    bool hasImageForKey(const QString &key) const;
    bool hasDefaultImageForKey(const QString &key) const;
    bool isTintableImage(const QString &key) const;

    // The keys of the backgrounds that suit this device and theme.
    QString detailBackgroundKey() const;
    QString wallpaperKey() const;
    QString splashKey() const;
    static QString backgroundTextureKey() { return u"background_texture_general"_s; }
    static bool supportsImageTiling(const QString &key) { return key == backgroundTextureKey(); }

    /// Null while the defaults alone apply.
    std::shared_ptr<const KVQTheme> currentTheme() const;
    /// Stores the theme in the selected event's database, makes it current, downloads the pictures that changed and
    /// then posts what changed. Null is ignored.
    void themeDidChange(const std::shared_ptr<KVQTheme> &theme);
    /// Applies the text of an event's package. One that does not parse leaves no theme.
    void loadThemeFromJson(const QString &json);
    /// Makes the selected event's stored theme current, without a word to anybody.
    void reloadCurrentTheme();
    void resetCurrentTheme() { setCurrentTheme(nullptr); }

    KVQThemeHttpClient &httpClient() const;

private:
    class Service;

    KVQThemeEngine();

    void setCurrentTheme(std::shared_ptr<const KVQTheme> theme);
    KVQThemeAsset assetForKey(const QString &key) const;
    QString textureKeyOr(const QString &phone, const QString &tallPhone) const;
    void downloadImages(const KVQTheme &theme, const QStringList &keys, std::function<void()> completion);

    Service *m_service;
    mutable std::mutex m_themeMutex;
    std::shared_ptr<const KVQTheme> m_currentTheme;
    /// Held while a theme is applied. Lookups never wait for it.
    std::mutex m_storeMutex;
};

} // namespace qh
