/*
 * Covers the way pictures are found, drawn, altered and loaded. Bundled names go through the image
 * table, files through a choice of variant for the device, and web addresses through a cache that
 * is filled from a loopback server. Most checks compare the middle pixel with a plain colour, so
 * each source gets a colour of its own. Loading is asynchronous, and the tests wait for the answer
 * before they look.
 */
#include "theme/images/Images.h"
#include "kit/controls/ImageView.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/theme/TestTheme.h"
#include "theme/KVQThemeDefaults.h"
#include "theme/images/ImageTable.h"
#include "theme/images/KVQAvatarImageFactory.h"
#include "theme/images/KVQImageCache.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

// Gives an invalid colour for an empty picture, so a comparison with a real colour fails instead
// of reading a pixel that is not there.
QColor middleOf(const Image &image) {
    const QImage bitmap = image.toImage();
    return bitmap.isNull() ? QColor() : bitmap.pixelColor(bitmap.rect().center());
}

Image imageAt(const QString &url) {
    // Shared with the callback, which may still come after the wait has given up and this function
    // has returned. The optional tells "no answer yet" from an answer that is an empty picture.
    const auto answer = std::make_shared<std::optional<Image>>();
    lf_imageWithURL(url, guarded(Owner::forever().onMainThread(), [answer](const Image &image) { *answer = image; }));
    EXPECT_TRUE(waitUntil([&] { return answer->has_value(); })) << url.toStdString();
    return answer->value_or(Image());
}

TEST(ImageTable, EveryLineAndEveryThemeDefaultGivesAPicture) {
    const LogRecorder log;
    for (const QString &name : ImageTable::shared().names() + KVQThemeDefaults::imageDefaults().values())
        EXPECT_FALSE(lf_bundleImageNamed(name).toImage().isNull()) << name.toStdString();
    // Every emblem finds its glyph.
    EXPECT_EQ(log.text(), "");
    // A name may hold spaces.
    EXPECT_TRUE(ImageTable::shared().contains(u"myschedule/Invitations white.png"_s));
    EXPECT_FALSE(lf_bundleImageNamed(u"myschedule/Invitations white.png"_s).toImage().isNull());

    EXPECT_FALSE(KVQThemeDefaults::defaultImageExistsForKey("unheard_of"));
    EXPECT_FALSE(lf_bundleImageNamed({}));
    // This must come before the next lookup, as an unknown name is logged and would spoil the
    // empty log.
    EXPECT_EQ(log.text(), "");
    EXPECT_FALSE(lf_bundleImageNamed("nav/unheard-of.png"));
    EXPECT_TRUE(log.contains("nav/unheard-of.png"));
}

TEST(ImageTable, AnEmblemOnScreenShowsItsGlyphHoweverLateTheFontsCome) {
    ImageView view(lf_bundleImageNamed("Default-667h"), ContentMode::AspectFill);
    view.resize(375, 667);
    view.show();
    // What the window system was given, which a view's own grab would paint afresh.
    const auto whitePixels = [&] {
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(view.winId()).toImage();
        int count = 0;
        // Every second pixel in both directions is enough, so 50 hits stand for about 200 nearly
        // white pixels.
        for (int y = 0; y < shown.height(); y += 2) {
            for (int x = 0; x < shown.width(); x += 2)
                count += shown.pixelColor(x, y).lightness() > 240;
        }
        return count;
    };
    // Polled, because the window is painted again once the fonts are there.
    EXPECT_TRUE(waitUntil([&] { return whitePixels() > 50; }));
}

TEST(Images, AFileIsLoadedInTheVariantForTheDevice) {
    // One colour for each variant, so the colour found tells which file was chosen.
    const std::pair<const char *, QColor> files[] = {
        {"a.png", Qt::black}, {"a@2x.png", Qt::red}, {"a-568h@2x.png", Qt::green}, {"a@2x~ipad.png", Qt::blue}};
    for (const auto &[name, color] : files)
        ASSERT_FALSE(writeFileAtomically(Home::privateDocumentsFolder() + "/assets/" + name, pngOf(color)));

    // The last number is the width in points. The pictures are 8 pixels wide, so a file marked @2x
    // gives 4 and the plain one 8. The 3x phone has no file of its own and takes the @2x one,
    // whose scale still sets the size.
    const std::tuple<DeviceProfile, QColor, int> cases[] = {{{ScreenClass::Phone4Inch, 2}, Qt::green, 4},
                                                            {{ScreenClass::Phone55Inch, 3}, Qt::green, 4},
                                                            {{ScreenClass::Phone35Inch, 2}, Qt::red, 4},
                                                            {{ScreenClass::Tablet, 2}, Qt::blue, 4},
                                                            {{ScreenClass::Tablet, 1}, Qt::black, 8}};
    for (const auto &[device, color, width] : cases) {
        Device::setProfile(device);
        EXPECT_EQ(middleOf(lf_assetsImageNamed("a.png")), color);
        EXPECT_EQ(lf_assetsImageNamed("a.png").size().width(), width);
    }
    // The file does exist one folder above the assets, so the empty result shows that the path was
    // refused and not merely that nothing was found.
    ASSERT_FALSE(writeFileAtomically(Home::privateDocumentsFolder() + "/b.png", pngOf(Qt::red)));
    EXPECT_FALSE(lf_assetsImageNamed("../b.png"));
}

TEST(Images, TintsAndMasksTouchOnlyWhatTheyShould) {
    const auto grayTinted = [](const QColor &color) {
        return middleOf(lf_imageWithGrayPortionTintedWithColor(Image::fromData(pngOf(color)), Qt::red));
    };
    // Black, white and clear pixels keep their look, and middle gray turns into the tint itself.
    EXPECT_EQ(grayTinted(Qt::black), QColor(Qt::black));
    EXPECT_EQ(grayTinted(Qt::white), QColor(Qt::white));
    EXPECT_EQ(grayTinted(Qt::transparent).alpha(), 0);
    EXPECT_GT(grayTinted({128, 128, 128}).red(), 250);
    EXPECT_LT(grayTinted({128, 128, 128}).green(), 5);

    const Image wide = Image::fromData(pngOf(Qt::yellow, {200, 100}));
    // Yellow (255, 255, 0) times cyan (0, 255, 255) leaves green (0, 255, 0).
    EXPECT_EQ(middleOf(lf_imageTintedWithColor(wide, Qt::cyan, QPainter::CompositionMode_Multiply)), QColor(Qt::green));
    const Image clear = Image::fromData(pngOf(Qt::transparent));
    // A plain multiply would paint the tint onto clear pixels, so the picture's own transparency
    // has to be kept.
    EXPECT_EQ(middleOf(lf_imageTintedWithColor(clear, Qt::cyan, QPainter::CompositionMode_Multiply)).alpha(), 0);
    // The proportions are kept: 200 by 100 fits into 50 by 50 at a quarter of its size, 50 by 25.
    EXPECT_EQ(lf_resizeToSize(wide, {50, 50}).size(), QSizeF(50, 25));
    EXPECT_FALSE(lf_imageWithSize({0, 4}, Qt::red));

    const Image avatar = KVQAvatarImageFactory::circularAvatarImageWithImage(wide);
    EXPECT_EQ(avatar.size(), QSizeF(100, 100));
    EXPECT_EQ(middleOf(avatar), QColor(Qt::yellow));
    // The point (2, 2) lies about 68 from the centre of a circle with radius 50, so it must be
    // clear.
    EXPECT_EQ(avatar.toImage().pixelColor(2, 2).alpha(), 0);
}

TEST(Images, HexColoursAreReadStrictly) {
    EXPECT_EQ(colorWithHexString("#4a4B4c"), QColor(0x4a, 0x4b, 0x4c));
    // The second argument is the alpha. Each of the three digits is doubled, so f becomes ff.
    EXPECT_EQ(colorWithHexString("#f00", 0), QColor(255, 0, 0, 0));
    for (const char *text : {"", "4a4a4a", "blue", "#4a4a", "#zzzzzz"})
        EXPECT_EQ(colorWithHexString(text), std::nullopt) << text;
}

class ImageLoading : public testing::Test {
protected:
    ImageLoading() {
        // The failing cases are tested first, and the rest are told apart by "red" anywhere in the
        // address, the query included.
        server.answerBy([](const HttpRequest &request) {
            if (request.url.contains("missing"))
                return LoopbackReply{.status = 404, .body = pngOf(Qt::gray)};
            if (request.url.contains("cut")) {
                QImage photo(256, 256, QImage::Format_RGB32);
                photo.fill(Qt::red);
                QBuffer buffer;
                photo.save(&buffer, "JPEG");
                // Decoders may still make a picture from half a JPEG, so the loader has to notice
                // that data is missing.
                return LoopbackReply{.body = buffer.data().left(buffer.data().size() / 2)};
            }
            return LoopbackReply{.body = pngOf(request.url.contains("red") ? Qt::red : Qt::blue)};
        });
    }

    LoopbackServer server;
};

TEST_F(ImageLoading, AWebPictureIsFetchedOnceWhateverItsHost) {
    EXPECT_EQ(middleOf(imageAt(server.url("/avatar?red"))), QColor(Qt::red));
    // The host cannot be resolved, so the picture has to come from the cache, whose key leaves the
    // host out. The query is part of the key, as the blue picture below shows.
    EXPECT_EQ(middleOf(imageAt("http://elsewhere.invalid/avatar?red")), QColor(Qt::red));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].headers.value("Accept"), "image/*");
    EXPECT_EQ(middleOf(imageAt(server.url("/avatar?blue"))), QColor(Qt::blue));

    ASSERT_FALSE(writeFileAtomically(Home::path() + "/a b.png", pngOf(Qt::green)));
    // The escaped space must be decoded to find the file on disk.
    EXPECT_EQ(middleOf(imageAt("file://" + Home::path() + "/a%20b.png")), QColor(Qt::green));
    // Each failure must still call back, with an empty picture. Otherwise the wait in imageAt()
    // would run out.
    for (const QString &url : {server.url("/missing"), server.url("/cut-short.jpg"), u"ftp://host/a.png"_s, QString()})
        EXPECT_FALSE(imageAt(url)) << url.toStdString();
}

TEST_F(ImageLoading, ACachedPictureShowsOffline) {
    for (int run = 0; run < 2; ++run) {
        ImageView view;
        setCachedImageWithURL(&view, server.url("/red.png"), KVQPlaceholderTessel());
        EXPECT_TRUE(waitUntil([&] { return middleOf(view.image()) == Qt::red; }));
        // With the memory cleared and the server failing, the second run can get its picture from
        // the disk alone.
        KVQImageCache::shared().clearMemory();
        server.answerWith({.status = 503});
    }
}

TEST_F(ImageLoading, ALatePictureDoesNotReplaceWhatTheViewShowsNow) {
    const Image late = Image::filled(Qt::red);
    const Image wanted = Image::filled(Qt::blue);
    auto view = std::make_unique<ImageView>();

    const ImageCompletion first = expectImage(view.get());
    // Expecting another picture makes the first completion void, so calling it leaves the view
    // empty.
    const ImageCompletion second = expectImage(view.get());
    first(late);
    EXPECT_FALSE(view->image());

    // Setting a picture directly also cancels the one still expected.
    view->setImage(wanted);
    second(late);
    EXPECT_EQ(view->image(), wanted);

    const ImageCompletion third = expectImage(view.get(), wanted);
    third({});
    EXPECT_EQ(view->image(), wanted) << "a failure keeps the placeholder";
    // The completion may outlive the view, and calling it then must do nothing.
    view.reset();
    third(late);
}

} // namespace
} // namespace qh::test
