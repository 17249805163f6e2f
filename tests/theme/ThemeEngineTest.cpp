/*
 * Tests the theme engine from the server's reply to the colour on a label. A sync fetches the
 * theme's JSON, compares it with the current theme, downloads the pictures that are needed, stores
 * the result and posts notices. The fixture plays the server and records those notices, so tests
 * can check both their content and their order. Other tests apply a theme directly and ask for
 * colours, pictures and keys. The engine is a shared instance that works for the current event,
 * which the fixture creates.
 */
#include "kit/controls/Label.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "support/model/TestEvent.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/theme/TestTheme.h"
#include "theme/KVQTheme.h"
#include "theme/KVQThemeEngine.h"
#include "theme/KVQThemeHttpClient.h"
#include "theme/KVQThemeSyncOperation.h"
#include "theme/Theming.h"

#include <QFile>
#include <gmock/gmock.h>

namespace qh::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

const QString &kImages = KVQThemeEngineImagesDidChangeNotification;
const QString &kColors = KVQThemeEngineColorsDidChangeNotification;
const QString &kFinished = KVQThemeEngineSyncDidFinishNotification;
const QString &kFailed = KVQThemeEngineSyncDidFailNotification;

class ThemeEngine : public testing::Test {
protected:
    ThemeEngine() { serve({}); }

    /// The service answers with this theme, and with a red picture for every file but "missing.png".
    void serve(const QString &json) {
        // The JSON is captured by value, as the handler is used long after this call returns.
        // "missing" is tested before ".png", because that file has the same ending.
        server.answerBy([json](const HttpRequest &request) {
            if (request.url.contains("missing"))
                return LoopbackReply{.status = 404};
            return LoopbackReply{.body = request.url.endsWith(".png") ? pngOf(Qt::red) : json.toUtf8()};
        });
    }

    /// What one run of the sync posts.
    QList<Notice> sync(bool expectsNotice = true) {
        // The recorder must exist before the operation runs, or early notices would be missed.
        const NoticeRecorder recorder{kImages, kColors, kFinished, kFailed};
        const auto operation = KVQThemeSyncOperation::operations().front();
        operation->run();
        // Being finished is not enough when a notice is due, as the notice may come later. A reply
        // that is simply ignored posts none, so callers pass false to avoid waiting for it.
        EXPECT_TRUE(waitUntil([&] {
            const QStringList names = recorder.names();
            return operation->isFinished() && (!expectsNotice || names.contains(kFinished) || names.contains(kFailed));
        }));
        // Lets everything still queued arrive, so that a surplus notice is seen too.
        drainMainQueue();
        return recorder.notices();
    }

    Value picture(const QString &file, const MaybeText &path = {}) const {
        // The address is where the picture is fetched from, and the path is where it is kept in
        // the file store.
        return Value::Object{{"uri", server.url("/" + file)}, {"path", path.value_or("themes/" + file)}};
    }

    QStringList downloads() const {
        QStringList files;
        for (const HttpRequest &request : server.requests()) {
            // Requests for the theme itself are left out.
            if (request.url.endsWith(".png"))
                files << request.url;
        }
        return files;
    }

    // The server is declared before the event, whose sync address is taken from it.
    LoopbackServer server;
    TestEvent event{{{"sync_url", server.url("/sync/")}}};
    KVQThemeEngine &engine = KVQThemeEngine::sharedInstance();
};

MATCHER_P(Posted, name, "") {
    return arg.name == name;
}

// The keys are joined in the order they arrive, so their order counts as well.
MATCHER_P2(Changed, name, keys, "") {
    return arg.name == name && arg.userInfo[KVQThemeEngineChangeKeys].toTextList().join(' ') == keys;
}

TEST_F(ThemeEngine, ColoursFallBackToTheDefaultsUnlessMisspelt) {
    EXPECT_EQ(engine.fetchThemeableColorForKey("nav_bar_background"), QColor(0, 73, 129));
    EXPECT_EQ(engine.fetchThemeableColorForKey("nav_bar_text"), QColor(Qt::white));
    // This key has no default, so without a theme there is no colour.
    EXPECT_EQ(engine.fetchThemeableColorForKey("event_icons_tint"), std::nullopt);

    applyTheme({{"nav_bar_background", ""}, {"nav_bar_text", "1,2"}, {"event_icons_tint", "1, 2, 3"}});
    EXPECT_EQ(engine.fetchThemeableColorForKey("nav_bar_background"), QColor(0, 73, 129));
    // "1,2" lacks a component. Such a value gives no colour at all, rather than the default white.
    EXPECT_EQ(engine.fetchThemeableColorForKey("nav_bar_text"), std::nullopt);
    EXPECT_EQ(engine.fetchThemeableColorForKey("event_icons_tint"), QColor(1, 2, 3));
}

TEST_F(ThemeEngine, ANewThemeDownloadsWhatChangedAndThenSaysSo) {
    // The pictures named here are not on disk yet. That is why map.png is downloaded later
    // although its entry stays the same.
    applyTheme({{"same", "1,1,1"}, {"other", "2,2,2"}, {"dropped", "3,3,3"}}, {{"map", picture("map.png")}});
    // Each entry takes its own way: ":size" is replaced by the folder for the device, the Android
    // picture is skipped, one download fails, and one has no address to ask.
    serve(themeJson({{"same", "1,1,1"}, {"other", "9,9,9"}}, {{"map", picture("map.png")},
                                                              {"logo", picture(":size/logo.png")},
                                                              {"android_logo", picture("android.png")},
                                                              {"hotel", picture("missing.png")},
                                                              {"wifi", Value::Object{{"path", "no-uri.png"}}}}));
    bool wasStoredWhenTold = false;
    Lifetime observer;
    // Those who hear of a change ask for the picture at once, so it has to be stored before the
    // notice is posted.
    notifications().observe(kImages, observer,
                            [&](const Notice &) { wasStoredWhenTold = engine.hasImageForKey("logo"); });

    // Changed pictures are listed even if they were skipped or could not be fetched. "same" is
    // equal in both themes and is not listed.
    EXPECT_THAT(sync(), ElementsAre(Changed(kImages, "android_logo hotel logo wifi"), Changed(kColors, "other"),
                                    Posted(kFinished)));
    EXPECT_TRUE(wasStoredWhenTold);
    EXPECT_THAT(downloads(), UnorderedElementsAre("/map.png", "/ios-2x/logo.png", "/missing.png"));
    // 8 pixels at a scale of 2 make 4 points.
    EXPECT_EQ(engine.themeableImageForKey("logo").size(), QSizeF(4, 4));
    EXPECT_EQ(engine.themeableImageForKey("hotel"), KVQThemeDefaults::defaultImageForKey("hotel"));

    const QStringList storedOid = event.column("SELECT oid FROM themes");
    EXPECT_EQ(storedOid.size(), 1);
    // The same reply again changes nothing: no change notices, and the stored row keeps its oid.
    EXPECT_THAT(sync(), ElementsAre(Posted(kFinished)));
    EXPECT_EQ(event.column("SELECT oid FROM themes"), storedOid);

    engine.resetCurrentTheme();
    // The theme in memory is gone, so the colour has to come from the database.
    engine.reloadCurrentTheme();
    EXPECT_EQ(engine.fetchThemeableColorForKey("other"), QColor(9, 9, 9));
}

TEST_F(ThemeEngine, ABadReplyLeavesTheThemeAsItIs) {
    applyTheme({{"nav_bar_text", "1,1,1"}});
    for (const char *reply : {"", "[1]", "<html>", "{}", R"({"theme": null})", R"({"theme": {"colors": []}})"}) {
        // These replies arrive with a good status but hold no usable theme. They are dropped
        // without a notice, whereas the 500 below is posted as a failure.
        serve(reply);
        EXPECT_THAT(sync(false), IsEmpty()) << reply;
    }
    server.answerWith({.status = 500});
    EXPECT_THAT(sync(), ElementsAre(Posted(kFailed)));
    EXPECT_EQ(themeColor(themeKey::kNavBarText), QColor(1, 1, 1));

    // Loading nonsense directly clears the current theme, unlike a sync, which keeps it.
    engine.loadThemeFromJson("nonsense");
    EXPECT_EQ(engine.currentTheme(), nullptr);
}

TEST_F(ThemeEngine, AReplyForTheEventBeforeIsDropped) {
    serve(themeJson({{"nav_bar_text", "1,1,1"}}));
    std::optional<bool> success;
    engine.httpClient().fetchThemeJsonWithCompletion([&](bool result) { success = result; });
    // The event changes while the request is under way. The completion still runs, but the reply
    // is neither loaded nor stored for the new event.
    const TestEvent next({{"oid", "nextevent2"}});
    ASSERT_TRUE(waitUntil([&] { return success.has_value(); }));
    EXPECT_EQ(engine.currentTheme(), nullptr);
    EXPECT_THAT(next.column("SELECT oid FROM themes"), IsEmpty());
}

TEST_F(ThemeEngine, APictureCannotLeaveTheFileStoreOrReplaceADatabase) {
    // The database's path relative to the file store, in the form a theme would use to name it.
    const QString database = event.database.path().mid(Home::privateDocumentsFolder().size());
    applyTheme({}, {{"map", picture("a.png", "../../escaped.png")}, {"wifi", picture("b.png", database)}});

    for (const QString key : {"map", "wifi"}) {
        std::optional<Image> answer;
        engine.fetchThemeableImageForKey(key, [&](const Image &image) { answer = image; });
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, KVQThemeDefaults::defaultImageForKey(key));
    }
    // The paths are refused before anything is requested, so the defaults above did not come from
    // failed downloads.
    EXPECT_THAT(downloads(), IsEmpty());
    EXPECT_FALSE(QFile::exists(Home::path() + "/escaped.png"));
}

TEST_F(ThemeEngine, AnIconComesAtOnceAndAgainWhenItHadToBeFetched) {
    applyTheme({{"event_icons_tint", "0,255,0"}}, {{"map", picture("map.png")}});
    // The theme still names the picture but its file is gone, which forces a download.
    ASSERT_FALSE(removePath(Home::privateDocumentsFolder() + "/themes"));

    QList<std::pair<Image, bool>> answers;
    engine.themedImageWithImageKey("map", "event_icons_tint", [&](const Image &image, bool isImmediate) {
        answers.append({image, isImmediate});
    });
    // The first answer comes before the call returns: the default picture, tinted with the theme's
    // green. The list has one entry at this point, so the fetched picture cannot have come yet.
    EXPECT_THAT(answers, ElementsAre(std::pair(KVQThemeDefaults::defaultImageForKey("map").tinted(Qt::green), true)));
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    EXPECT_FALSE(answers[1].second);
    EXPECT_EQ(answers[1].first.toImage().pixelColor(1, 1), QColor(Qt::red)) << "not marked as tintable";
}

TEST_F(ThemeEngine, BackgroundKeysSuitTheDeviceAndTheTheme) {
    const Value custom = Value::Object{{"custom", true}};
    const DeviceProfile shortPhone{ScreenClass::Phone35Inch};
    // Each row gives the keys for splash, wallpaper and detail background, in that order.
    const struct {
        DeviceProfile device;
        Value::Object images;
        const char *keys;
    } cases[] = {
        {{}, {}, "phone_16x9_splash iphone_5_wallpaper iphone_5_detail_background"},
        {shortPhone, {}, "phone_3x2_splash iphone_wallpaper iphone_detail_background"},
        {DeviceProfile::tablet(), {}, "tablet_4x3_landscape_splash ipad_detail_background ipad_detail_background"},
        {{}, {{"iphone_5_splash", custom}}, "iphone_5_splash iphone_5_wallpaper iphone_5_detail_background"},
        {{},
         {{"iphone_5_splash", custom}, {"phone_16x9_splash", custom}, {"background_texture_general", custom}},
         "phone_16x9_splash background_texture_general background_texture_general"},
    };
    for (const auto &[device, images, keys] : cases) {
        Device::setProfile(device);
        applyTheme({}, images);
        EXPECT_EQ(QStringList({engine.splashKey(), engine.wallpaperKey(), engine.detailBackgroundKey()}).join(' '),
                  keys);
    }
}

TEST_F(ThemeEngine, AViewFollowsOnlyItsLatestKey) {
    Label label;
    setTextColorWithThemeKey(&label, themeKey::kNavBarText);
    setTextColorWithThemeKey(&label, themeKey::kNavBarBackground);
    // An empty key leaves the binding as it was, so the label goes on following the bar's
    // background.
    setTextColorWithThemeKey(&label, {});
    EXPECT_EQ(label.textColor(), QColor(0, 73, 129));

    applyTheme({{"nav_bar_text", "1,1,1"}, {"nav_bar_background", "2,2,2"}});
    // The binding to the text colour has been replaced. Were it still alive, the label could turn
    // to 1,1,1.
    EXPECT_EQ(label.textColor(), QColor(2, 2, 2));
    // A binding is a child object of the label, so the number of children shows that the old one
    // was removed.
    EXPECT_EQ(label.children().size(), 1) << "bindings must not pile up in a reused cell";
}

TEST_F(ThemeEngine, AMarkTakesTheAccentWhereTheThemesTintWouldHardlyShow) {
    // This green is strong enough to be used as it is. The pale 238,236,250 below is not, and the
    // bar's background colour steps in.
    applyTheme({{"list_section_header_base", "40,120,60"}, {"nav_bar_background", "60,40,160"}});
    EXPECT_EQ(themeMarkColor(themeKey::kListSectionHeaderBase), QColor(40, 120, 60));

    applyTheme({{"list_section_header_base", "238,236,250"}, {"nav_bar_background", "60,40,160"}});
    EXPECT_EQ(themeMarkColor(themeKey::kListSectionHeaderBase), QColor(60, 40, 160));
}

} // namespace
} // namespace qh::test
