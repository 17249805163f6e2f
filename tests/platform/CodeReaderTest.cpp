/*
 * Checks the reading and writing of badge codes, first on single pictures and then through the
 * scanner that takes camera frames. Pictures are drawn with a known code and look, and the text
 * read back must match. The scanner tests cover its threading: a frame is read on a worker, the
 * result comes back on the main thread, and a frame offered meanwhile is turned away.
 */
#include "platform/codes/CodeScanner.h"

#include "support/platform/BadgeFrames.h"
#include "support/platform/Wait.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

const QString kBadge = u"northlight:user-maya"_s;

// The name becomes the suffix of the test's name, so it must be unique and made of letters and
// digits. The text is both what is drawn and what must be read back.
struct Case {
    const char *name;
    CodeSymbology symbology;
    QString text;
    BadgeFrame::Look look;
};

class ReadingFrames : public testing::TestWithParam<Case> {};

/// Counts where it was asked to read, and reads as the shared reader does.
struct WatchedReader : CodeReader {
    // Runs on the scanner's worker, where it notes the thread before handing the picture on to the
    // shared reader.
    QList<ReadCode> read(const QImage &picture, bool thorough) const override {
        threads.append(QThread::currentThread());
        return CodeReader::shared()->read(picture, thorough);
    }
    QImage write(CodeSymbology symbology, const QString &text, QSize size) const override {
        return CodeReader::shared()->write(symbology, text, size);
    }
    // Mutable because reading is const. The test looks at it after the result has arrived, when
    // the worker's entry has been made.
    mutable QList<QThread *> threads;
};

} // namespace

TEST_P(ReadingFrames, FindsTheCodeOfABadge) {
    const Case &c = GetParam();
    // Uses the thorough reading, as the blurred and turned looks are among the cases.
    const QList<ReadCode> codes = CodeReader::shared()->read(BadgeFrame::make(c.symbology, c.text, c.look), true);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes[0].symbology, c.symbology);
    EXPECT_EQ(codes[0].text, c.text);
    EXPECT_EQ(codes[0].corners.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Badges, ReadingFrames,
    testing::Values(Case{"Pdf417", CodeSymbology::Pdf417, kBadge, BadgeFrame::Look::Straight},
                    Case{"Pdf417Blurred", CodeSymbology::Pdf417, kBadge, BadgeFrame::Look::Blurred},
                    Case{"Pdf417Turned", CodeSymbology::Pdf417, kBadge, BadgeFrame::Look::Turned},
                    Case{"QrWithUnicode", CodeSymbology::Qr, u"MECARD:N:Ferreira,Tomás;;"_s, BadgeFrame::Look::Blurred},
                    Case{"Code128", CodeSymbology::Code128, u"NL26-000417"_s, BadgeFrame::Look::Straight},
                    Case{"Ean13", CodeSymbology::Ean13, u"4006381333931"_s, BadgeFrame::Look::Straight}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CodeReader, ReadsEveryCodeOfAFrameAndLeavesOutOtherKinds) {
    const auto reader = CodeReader::shared();
    const QImage two = BadgeFrame::make(
        {{CodeSymbology::Qr, u"https://kitewire.example"_s}, {CodeSymbology::Ean13, u"4006381333931"_s}});
    QStringList texts;
    for (const ReadCode &code : reader->read(two, false))
        texts.append(code.text);
    // Sorted so that the order in which the two codes are found does not matter.
    texts.sort();
    EXPECT_EQ(texts, QStringList({u"4006381333931"_s, u"https://kitewire.example"_s}));

    // Interleaved 2 of 5 is none of the kinds that are read.
    EXPECT_TRUE(reader->write(CodeSymbology::Other, u"12345670"_s, {300, 100}).isNull());
    EXPECT_TRUE(reader->read(BadgeFrame::make({}), true).isEmpty());
    // An EAN-13 code holds digits alone, so other text gives a null image instead of a picture.
    EXPECT_TRUE(reader->write(CodeSymbology::Ean13, u"not digits"_s, {300, 100}).isNull());
}

// A Code 39 symbol does not tell whether its last character is a check, so every character is kept.
TEST(CodeReader, ReadsPlainCode39AndCode39Mod43WithEveryCharacter) {
    const auto reader = CodeReader::shared();
    // N L 2 6 - 4 1 count 23 + 21 + 2 + 6 + 36 + 4 + 1 = 93, whose check is 93 mod 43 = 7; with an 8, 101 gives an F.
    const struct {
        CodeSymbology written;
        QString text;
        CodeSymbology read;
        QString readText;
    } cases[] = {
        {CodeSymbology::Code39, u"NL26-418"_s, CodeSymbology::Code39, u"NL26-418"_s},
        {CodeSymbology::Code39, u"NL26-418E"_s, CodeSymbology::Code39, u"NL26-418E"_s},
        // A plain badge whose last character happens to be the check of the others loses nothing.
        {CodeSymbology::Code39, u"NL26-417"_s, CodeSymbology::Code39Mod43, u"NL26-417"_s},
        {CodeSymbology::Code39Mod43, u"NL26-418"_s, CodeSymbology::Code39Mod43, u"NL26-418F"_s},
    };
    for (const auto &[written, text, read, readText] : cases) {
        const QList<ReadCode> codes = reader->read(BadgeFrame::make(written, text, BadgeFrame::Look::Straight), true);
        ASSERT_EQ(codes.size(), 1) << text.toStdString();
        EXPECT_EQ(codes[0].symbology, read) << text.toStdString();
        EXPECT_EQ(codes[0].text, readText);
    }
    // Code 39 has no lower-case letters, so nothing can be drawn.
    EXPECT_TRUE(reader->write(CodeSymbology::Code39Mod43, u"lower case"_s, {300, 100}).isNull());
}

TEST(CodeScanner, ReadsOnAWorkerAndDropsFramesMeanwhile) {
    const auto reader = std::make_shared<WatchedReader>();
    CodeScanner scanner(reader);
    QList<QList<ReadCode>> results;
    scanner.setListener([&](const QList<ReadCode> &codes, QSize size) {
        EXPECT_EQ(size, QSize(1280, 720));
        // The listener must be called on the application's thread, although the reading happens
        // elsewhere.
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        results.append(codes);
    });
    const QImage frame = BadgeFrame::make(CodeSymbology::Pdf417, kBadge);
    ASSERT_TRUE(scanner.scan(frame));
    // The first frame is still being handled, so the second is refused and not kept for later;
    // that is why a single result is expected.
    EXPECT_FALSE(scanner.scan(frame));
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
    ASSERT_EQ(results.size(), 1);
    ASSERT_EQ(results[0].size(), 1);
    EXPECT_EQ(results[0][0].text, kBadge);
    ASSERT_FALSE(reader->threads.isEmpty());
    EXPECT_FALSE(reader->threads.contains(qApp->thread()));
}

// A turned code may be missed by the quick readings, but must be found within kThoroughEvery
// frames. The listener is also called for frames without a code, which is what lets the test count
// them.
TEST(CodeScanner, LooksAtTurnedCodesEveryFewFrames) {
    CodeScanner scanner;
    int frames = 0;
    QList<ReadCode> found;
    scanner.setListener([&](const QList<ReadCode> &codes, QSize) {
        ++frames;
        found = codes;
    });
    const QImage turned = BadgeFrame::make(CodeSymbology::Pdf417, kBadge, BadgeFrame::Look::Turned);
    while (found.isEmpty() && frames < CodeScanner::kThoroughEvery) {
        const int before = frames;
        ASSERT_TRUE(scanner.scan(turned));
        // Each frame waits for its result before the next is offered, as a busy scanner would
        // refuse it and the count would not advance.
        ASSERT_TRUE(waitUntil([&] { return frames > before; }));
    }
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].text, kBadge);
}

} // namespace qh::test
