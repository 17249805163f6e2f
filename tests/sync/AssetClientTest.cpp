/*
 * Drives the shared asset HTTP client through its callbacks and checks what it downloads, keeps
 * and refuses. The fixture makes the asynchronous calls blocking: a helper starts a request, waits
 * until a callback fills an optional, and returns the value. The tests then compare the answer
 * with the files under the private documents folder and with the requests that the sample event's
 * services recorded. Faults are set on those services before the calls they are to affect, and a
 * separate loopback server answers with bytes that a test chooses.
 */
#include "database/DatabasePaths.h"
#include "model/content/Banner.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/Printers.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/assets/KVQAssetHttpClient.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

struct AssetClient : testing::Test, SampleEvent {
    struct Outcome {
        QByteArray data;
        // The local path after a success, but the remote address after a failure, since both
        // callbacks fill this one field.
        QString path;
        MaybeError error;
    };

    // The callbacks write to a local variable, so the wait has to come before the return. A
    // timeout fails the test without ending it and gives an empty outcome with no error, so
    // `error` alone does not prove success.
    Outcome fetch(const MaybeText &remotePath, const MaybeText &localPath) {
        std::optional<Outcome> outcome;
        client.asyncFetchFile(
            remotePath, localPath,
            [&](const QByteArray &data, const QString &path) {
                EXPECT_TRUE(isMainThread());
                outcome = {data, path};
            },
            [&](const Error &error, const QString &address) {
                outcome = {{}, address, error};
            });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(Outcome());
    }

    /// The picture that `call` answers.
    template <class Call>
    QImage image(Call call) {
        // Optional, so that a null picture handed to the callback still counts as an answer and
        // ends the wait.
        std::optional<QImage> result;
        call([&](const QImage &image, const Asset::Ptr &) { result = image; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(QImage());
    }

    static QString stored(const QString &path) { return Home::privateDocumentsFolder() + u'/' + path; }

    KVQAssetHttpClient &client = KVQAssetHttpClient::sharedInstance();
    const Asset::Ptr asset = Asset::firstAssetForEntityTableName("people", u"person-1"_s, kAssetTypeImageMain);
    // Replacing works in place, hence the copy: the asset keeps its ":size" placeholder for the
    // client to fill in.
    const QString url = QString(*asset->assetUrl).replace(":size", "ios-1x");
};

TEST_F(AssetClient, DownloadsEachVariantOnce) {
    // The second round must be met without the server: the counts below stay at one request for
    // each variant after four fetches.
    for (int round = 0; round < 2; ++round) {
        const QImage full = image([&](auto done) { client.fetchImageAsset(asset, done); });
        const QImage thumbnail = image([&](auto done) { client.fetchThumbImageAsset(asset, done); });
        EXPECT_FALSE(full.isNull());
        EXPECT_EQ(full.devicePixelRatio(), 2);
        // The thumbnail was fetched last, and it is what the asset holds afterwards, not the full
        // picture.
        EXPECT_EQ(asset->assetImage, thumbnail);
    }
    EXPECT_EQ(services.requests("/ios-2x/").size(), 1);
    EXPECT_EQ(services.requests("/thumb-ios-2x/").size(), 1);
    EXPECT_FALSE(client.localCachedImageForPath(QString(*asset->assetPath).replace(":size", "ios-2x")).isNull());
}

TEST_F(AssetClient, ATabletPicksABannersUrlAndPathIndependently) {
    Device::setProfile(DeviceProfile::tablet());
    const auto banner = std::make_shared<Banner>();
    banner->assetUrl = asset->assetUrl;
    banner->assetPath = "banners/phone.png";
    // A blank tablet address counts as none, so the download uses `assetUrl`, while the tablet
    // path is still taken: ":size" becomes "ios-2x" and the file lands in
    // banners/ios-2x/tablet.png.
    banner->assetTabletUrl = " ";
    banner->assetTabletPath = "banners/:size/tablet.png";
    EXPECT_FALSE(image([&](auto done) { client.fetchBannerAsset(banner, done); }).isNull());
    EXPECT_TRUE(QFile::exists(stored("banners/ios-2x/tablet.png")));
}

TEST_F(AssetClient, LooksInTheStoreThenAmongShippedCopiesThenAsksTheServer) {
    client.setBundleDocumentRootPath(Home::path() + "/shipped");
    writeFileAtomically(Home::path() + "/shipped/a.png", "shipped");
    EXPECT_EQ(fetch(url, "a.png").data, "shipped");
    // Both copies now exist under one name with different contents, so the next answer shows which
    // place is searched first.
    writeFileAtomically(stored("a.png"), "stored");
    EXPECT_EQ(fetch(url, "a.png").data, "stored");
    EXPECT_TRUE(services.requests().isEmpty());

    // An empty file counts as missing, and a file in the folder's place gives way.
    writeFileAtomically(stored("empty.png"), {});
    // "a.png" was stored as a file above, so "a.png/b.png" can be written only once a folder has
    // replaced it.
    for (const QString path : {"empty.png", "a.png/b.png"}) {
        const Outcome outcome = fetch(url, path);
        EXPECT_FALSE(outcome.data.isEmpty());
        EXPECT_EQ(readFile(stored(path)), outcome.data);
    }

    services.cutOff({});
    const Outcome failed = fetch(url, "broken.png");
    EXPECT_TRUE(failed.error);
    EXPECT_EQ(failed.path, url);
    EXPECT_FALSE(QFile::exists(stored("broken.png")));
}

// A sign-in page that a network answers in a picture's place, an empty answer or a photo cut short is no picture: it
// fails and is not kept. A page kept so before is asked for again; a document is taken as it comes.
TEST_F(AssetClient, AnAnswerThatIsNoPictureFailsAPictureAndIsNotKept) {
    const auto fetchPicture = [&](const QString &remote, const QString &local) {
        std::optional<std::variant<QImage, Error>> outcome;
        client.fetchImageAt(
            remote, local, [&](const QImage &image) { outcome = image; },
            [&](const Error &error, const QString &) { outcome = error; });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(Error{});
    };
    LoopbackServer portal;
    // Real picture bytes, so that the half taken below starts like a valid photo and only its end
    // is missing.
    const QByteArray photo = services.send(u"GET"_s, url).body;
    for (const QByteArray &body : {QByteArray("<html><body>Sign in to the hotel's network</body></html>"), QByteArray(),
                                   photo.left(photo.size() / 2)}) {
        // The status is 200 each time, so the failure has to come from the body.
        portal.answerWith({200, body, {{"Content-Type", "text/html"}}});
        const auto outcome = fetchPicture(portal.url(u"/photo.png"_s), u"photo.png"_s);
        const Error *error = std::get_if<Error>(&outcome);
        EXPECT_TRUE(error && error->is(kAssetErrorDomain, kAssetErrorNotAPicture)) << body.toStdString();
        EXPECT_FALSE(QFile::exists(stored("photo.png")));
    }

    writeFileAtomically(stored("kept.png"), "<html></html>");
    const auto outcome = fetchPicture(url, u"kept.png"_s);
    // Ends the test here on an error, because `std::get` would throw on the next line.
    ASSERT_TRUE(std::holds_alternative<QImage>(outcome));
    EXPECT_FALSE(std::get<QImage>(outcome).isNull());
    EXPECT_FALSE(client.localCachedImageForPath(u"kept.png"_s).isNull());

    // The same page is accepted through the plain file fetch: only the picture fetch judges the
    // content.
    portal.answerWith({200, "<html></html>", {{"Content-Type", "text/html"}}});
    EXPECT_EQ(fetch(portal.url(u"/page.html"_s), u"page.html"_s).data, "<html></html>");
}

TEST_F(AssetClient, ARelativePathFollowsTheSelectedEvent) {
    fetch("one.png", "one.png");
    // Selected after the first fetch, so an address built from the earlier event would lack this
    // one's identifier.
    const TestEvent other(services.eventRecord(sample::kPastEvent));
    EXPECT_TRUE(fetch("two.png", "two.png").path.contains(sample::kPastEvent));
}

TEST_F(AssetClient, RefusesPathsThatAreMissingOrNotForAssets) {
    EXPECT_TRUE(fetch(url, std::nullopt).error->is(kAssetErrorDomain, kAssetErrorNoPath));
    // Covers a path beneath the database file, a bare folder name, ".." in the middle, at the
    // start and after the home folder, and "." alone.
    for (const QString &path :
         {DatabasePaths::applicationDatabase() + "/x.png", u"databases"_s, u"assets/../databases/x.png"_s,
          u"../Preferences/x.png"_s, u"."_s, Home::path() + "/../x.png"}) {
        const MaybeError error = fetch(url, path).error;
        EXPECT_TRUE(error && error->is(kAssetErrorDomain, kAssetErrorForbiddenPath)) << path.toStdString();
    }
    // Refusal comes before any traffic, even though the address itself is valid.
    EXPECT_TRUE(services.requests().isEmpty());
}

TEST_F(AssetClient, RunsTenDownloadsAtATime) {
    services.stall({.times = LocalServices::kAlways});
    int finished = 0;
    // One address but twelve local names, "0" to "11", so each download has its own target.
    for (int i = 0; i < 12; ++i)
        client.asyncFetchRemoteFileToLocal(url, QString::number(i), [&](auto &&...) { ++finished; });
    ASSERT_TRUE(waitUntil([&] { return services.requests().size() >= 10; }));
    // The stalled requests hold their places: ten of the twelve execute and two wait until the
    // faults are cleared.
    EXPECT_EQ(std::ranges::count_if(client.requestOperations(), &Operation::isExecuting), 10);
    EXPECT_TRUE(client.operationInProgressForRemotePath(url));
    services.clearFaults();
    EXPECT_TRUE(waitUntil([&] { return finished == 12; }));
}

} // namespace
} // namespace qh::test
