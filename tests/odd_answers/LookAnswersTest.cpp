#include "detail/sections/photos/KVQGalleryDataSource.h"
#include "events/services/LFVersionCheckerHelper.h"
#include "odd_answers/OddAnswers.h"
#include "platform/NotificationCenter.h"
#include "support/foundation/FeatureFlags.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "theme/KVQThemeEngine.h"
#include "theme/KVQThemeSyncOperation.h"

namespace qh::test {
namespace {

/// The sample event with Maya signed in, as the app shows it: whether this version is still supported, the event's
/// theme, and the keynote's community photos, each read by the app's own reader while the services answer oddly.
class LookAnswers : public testing::TestWithParam<Part>, public SampleEvent {
public:
    LookAnswers() { setFeatureFlag(u"Version Checker"_s, true); }

    /// What the app makes of the version's document; it keeps nothing of it unless this version is locked down.
    void checkVersion() {
        std::optional<LFVersionSupportInfo> read;
        LFVersionCheckerHelper::loadVersionSupportInfo([&](const LFVersionSupportInfo &info) { read = info; });
        EXPECT_TRUE(waitUntil([&] { return read.has_value(); }, kReaderLimit)) << "the check never ended";
        version = read.value_or(LFVersionSupportInfo());
    }

    /// The theme's sync, through the download of the pictures that changed.
    void syncTheme() {
        KVQThemeEngine &engine = KVQThemeEngine::sharedInstance();
        const NoticeRecorder told({KVQThemeEngineSyncDidFinishNotification, KVQThemeEngineSyncDidFailNotification});
        const auto before = engine.currentTheme();
        runOperations(KVQThemeSyncOperation::operations());
        // A theme taken in is told of once its pictures are in; an answer that changes nothing may tell nothing.
        EXPECT_TRUE(waitUntil([&] { return told.count() > 0 || engine.currentTheme() == before; }, kReaderLimit))
            << "the theme's pictures never came";
    }
    QStringList storedTheme() const { return column(u"SELECT 'theme' || char(9) || theme_json FROM themes"_s); }

    /// The gallery, open on the keynote, shows what there is now, as on each return to it.
    void reloadGallery() {
        if (!gallery) {
            gallery = std::make_unique<KVQGalleryDataSource>(database, u"activities"_s, sample::kKeynote, event);
            gallery->didLoadSource.connect(lifetime, [this](int source) {
                if (source == KVQGalleryDataSource::UserPhotos)
                    ++galleryLoads;
            });
            gallery->didFailGalleryItem.connect(lifetime, [this](const std::optional<KVQGalleryItem> &item, int) {
                if (!item)
                    ++galleryLoads;
            });
        }
        const int before = galleryLoads;
        gallery->loadData();
        EXPECT_TRUE(waitUntil([&] { return galleryLoads > before; }, kReaderLimit)) << "the photos never loaded";
    }
    QStringList shownPhotos() const {
        QStringList rows;
        for (const KVQGalleryItem &photo : gallery->loadedUserPhotos())
            rows.append(photo.oid + u'\t' + photo.caption);
        return rows;
    }

    FakeClock clock;
    LFVersionSupportInfo version;
    std::unique_ptr<KVQGalleryDataSource> gallery;
    int galleryLoads = 0;
    Lifetime lifetime;
};

using Route = Reader<LookAnswers>;

/// The colour that the later change of a round gives the navigation bar.
QColor laterColour(int round) {
    return QColor(round % 256, 40, 80);
}

const std::vector<Route> &routes() {
    static const std::vector<Route> all = {
        {
            // The document has neither ids nor dates: what counts is that no odd answer locks the app down, and that
            // the next check shows the notice that the services give then.
            .name = u"version_check"_s,
            .path = u"/version/"_s,
            .setUp =
                [](LookAnswers &test) {
                    test.services.setVersionSupport({{"status", "notice"},
                                                     {"title", "A new version"},
                                                     {"message", "It brings the event's maps."},
                                                     {"download_url", "https://apps.example/quillhaven"}});
                },
            .read = [](LookAnswers &test) { test.checkVersion(); },
            .stored =
                [](LookAnswers &) {
                    return QStringList{u"lock\t"_s + (LFVersionCheckerHelper::isSupported() ? u"none"_s : u"locked"_s)};
                },
            .change =
                [](LookAnswers &test, int round) {
                    test.services.setVersionSupport(
                        {{"status", "notice"}, {"title", u"Later %1"_s.arg(round)}, {"message", "Please update."}});
                },
            .arrived =
                [](LookAnswers &test, int round) {
                    const auto alert = test.version.versionSupportAlertView();
                    return test.version.supportLevel() == SupportLevel::Notice && alert &&
                           alert->title == u"Later %1"_s.arg(round);
                },
        },
        {
            .name = u"theme"_s,
            .path = u"/api/client/events/northlight/theme"_s,
            .read = [](LookAnswers &test) { test.syncTheme(); },
            .stored = [](LookAnswers &test) { return test.storedTheme(); },
            .change =
                [](LookAnswers &test, int round) {
                    const QColor colour = laterColour(round);
                    test.services.changeTheme(
                        {{"colors",
                          Value::Object{{"nav_bar_background", Value::Object{{"rgb", u"%1,%2,%3"_s.arg(colour.red())
                                                                                         .arg(colour.green())
                                                                                         .arg(colour.blue())}}}}}});
                },
            .arrived =
                [](LookAnswers &test, int round) {
                    return KVQThemeEngine::sharedInstance().fetchThemeableColorForKey(u"nav_bar_background"_s) ==
                               laterColour(round) &&
                           test.storedTheme().size() == 1;
                },
            .parts = 6,
        },
        {
            .name = u"gallery_photos"_s,
            .path = u"/photos/for_entity/Activity/"_s,
            .read = [](LookAnswers &test) { test.reloadGallery(); },
            .stored = [](LookAnswers &test) { return test.shownPhotos(); },
            // A caption changed: a new photo would be missing from the real answer that the changes are made of, and
            // so be lost by each of them.
            .change =
                [](LookAnswers &test, int round) {
                    test.services.send(u"POST"_s, u"/control/events/northlight/photos/photo-1"_s,
                                       Value::Object{{"caption", u"Later %1"_s.arg(round)}});
                },
            .arrived = [](LookAnswers &test,
                          int round) { return test.shownPhotos().contains(u"photo-1\tLater %1"_s.arg(round)); },
        },
    };
    return all;
}

QUILLHAVEN_ROUTE_TABLE(LookAnswers, routes);

} // namespace
} // namespace qh::test
