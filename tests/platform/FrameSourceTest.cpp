/*
 * Drives a frame source from start to stop, and through zoom, flips and flash modes. Two tests
 * push pictures by hand into a fed source and read the results straight afterwards, without
 * waiting, so delivery must happen within the call. The last one asks for the machine's real
 * camera and is skipped where there is one.
 */
#include "platform/camera/FrameSource.h"

#include "support/platform/Recorders.h"

#include <gtest/gtest.h>

namespace qh::test {

TEST(FrameSource, PicturesPassThroughTheSinkWhileActiveCroppedToTheZoom) {
    const auto source = FedFrameSource::create();
    ASSERT_TRUE(source);
    QList<QImage> frames;
    QList<bool> states;
    source->setListener(
        {[&](const QImage &frame) { frames.append(frame); }, [&](bool active) { states.append(active); }, {}});

    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // One yellow pixel marks the centre. A zoom of 2 keeps 320 by 180 pixels starting at (160,
    // 90), so the mark moves from (320, 180) to (160, 90).
    picture.setPixelColor(320, 180, Qt::yellow);
    source->push(picture);
    EXPECT_TRUE(frames.isEmpty()) << "a stopped source hands on nothing";

    ASSERT_TRUE(source->start(CameraPosition::Back));
    source->push(picture);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].size(), picture.size());
    EXPECT_EQ(frames[0].pixelColor(10, 10), QColor(Qt::darkCyan));
    EXPECT_EQ(frames[0].pixelColor(320, 180), QColor(Qt::yellow));

    // A zoom beyond the maximum is held to the maximum rather than refused.
    source->setZoom(9);
    EXPECT_EQ(source->zoom(), source->maximumZoom());
    source->setZoom(2);
    source->push(picture);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[1].size(), QSize(320, 180));
    EXPECT_EQ(frames[1].pixelColor(160, 90), QColor(Qt::yellow)) << "the crop keeps the centre";

    source->stop();
    // The push before the start and the zoom changes must report no state of their own.
    EXPECT_EQ(states, (QList<bool>{true, false}));
}

TEST(FrameSource, AFlipKeepsTheFlashOnlyWhereTheDeviceHasOne) {
    const auto source = FedFrameSource::create();
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->start(CameraPosition::Back));
    source->setFlashMode(FlashMode::On);
    EXPECT_EQ(source->flashMode(), FlashMode::On);
    ASSERT_TRUE(source->flip());
    EXPECT_EQ(source->position(), CameraPosition::Front);
    EXPECT_FALSE(source->hasFlash());
    EXPECT_EQ(source->flashMode(), FlashMode::Off);
    EXPECT_FALSE(source->canFocusAtPoint());
    ASSERT_TRUE(source->flip());
    // The mode comes back without being set again, so the source has to remember the choice while
    // the front camera reports Off.
    EXPECT_EQ(source->flashMode(), FlashMode::On);
}

TEST(FrameSource, AMachineWithoutACameraListsNoneAndNeverStarts) {
    const LogRecorder log;
    std::unique_ptr<FrameSource> camera;
    const QByteArray console = standardErrorOf([&] {
        camera = FrameSource::create();
        ASSERT_TRUE(camera);
        // This return leaves only the lambda, so the skip has to be decided again outside it.
        if (!camera->devices().isEmpty())
            return;
        EXPECT_FALSE(camera->start(CameraPosition::Back));
        EXPECT_FALSE(camera->isActive());
        EXPECT_FALSE(camera->flip());
        // A second source fails to start as well, yet the log must hold a single line for both.
        FrameSource::create()->start(CameraPosition::Front);
    });
    if (!camera->devices().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    // Said once in the log, and not on the console.
    EXPECT_EQ(console, QByteArray());
    EXPECT_EQ(log.text().count(u"no camera"_s), 1) << log.text().toStdString();
}

} // namespace qh::test
