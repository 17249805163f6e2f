// Reading a badge through the scanner, which hands the frame to a worker and the result back to the main thread,
// must cost little more than the code library reading the same frame with the same hints.

#include "platform/Text.h"
#include "platform/codes/CodeScanner.h"
#include "support/Ratio.h"
#include "support/platform/BadgeFrames.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <QElapsedTimer>

#include <malloc.h>
#include <sched.h>

using namespace qh;

namespace {

/// The two sides take turns a block of frames at a time, and each block of the scanner is weighed against the block
/// of the library just before it. Timed a second apart, as whole runs of each, one side would meet a burst of the
/// machine's other work that the other side missed, and the figure would follow the machine's load.
constexpr int kFramesABlock = 10;
constexpr int kBlocks = 31;

/// The seconds that reading the frame so many times takes.
using Block = std::function<double(int frames)>;

Block throughTheScanner(CodeScanner &scanner, const QImage &frame) {
    return [&scanner, frame](int frames) {
        bool isRead = false;
        scanner.setListener([&](const QList<ReadCode> &codes, QSize) {
            benchmark::DoNotOptimize(codes);
            isRead = true;
        });
        QElapsedTimer clock;
        clock.start();
        for (int index = 0; index < frames; ++index) {
            isRead = false;
            scanner.scan(frame);
            while (!isRead)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return double(clock.nsecsElapsed()) / 1e9;
    };
}

/// With the hints that the scanner's reader gives a camera frame: every symbology it reads, a quick look, and Code 39
/// read whole.
Block withTheLibraryAlone(const QImage &frame) {
    return [frame](int frames) {
        const ZXing::ImageView view(frame.constBits(), frame.width(), frame.height(), ZXing::ImageFormat::BGRX,
                                    int(frame.bytesPerLine()));
        const auto hints =
            ZXing::DecodeHints()
                .setFormats(ZXing::BarcodeFormat::UPCE | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::EAN13 |
                            ZXing::BarcodeFormat::UPCA | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::Code93 |
                            ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::PDF417 |
                            ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::Aztec)
                .setTryHarder(false)
                .setTryRotate(false);
        QElapsedTimer clock;
        clock.start();
        for (int index = 0; index < frames; ++index) {
            const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
            benchmark::DoNotOptimize(results);
        }
        return double(clock.nsecsElapsed()) / 1e9;
    };
}

/// Keeps the main thread, and the workers that it starts, to the processor that it runs on and one more. Each of the
/// machine's processors runs at a pace of its own, which can differ by a quarter for as long as a run lasts; spread
/// over all of them, the library alone on the main thread and the scanner's worker would each be timed on whichever
/// processor they happened to be given.
void keepToTwoProcessors() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    const int current = sched_getcpu();
    cpu_set_t kept;
    CPU_ZERO(&kept);
    CPU_SET(current, &kept);
    for (int offset = 1; offset < CPU_SETSIZE; ++offset) {
        if (const int other = (current + offset) % CPU_SETSIZE; CPU_ISSET(other, &allowed)) {
            CPU_SET(other, &kept);
            sched_setaffinity(0, sizeof kept, &kept);
            return;
        }
    }
}

/// The median of the subject's blocks, each against the baseline's block before it.
double ratioInTurns(const Block &subject, const Block &baseline) {
    // A first block of each is not counted: it loads the code library and fills the heap.
    baseline(kFramesABlock);
    subject(kFramesABlock);
    std::vector<double> ratios;
    for (int block = 0; block < kBlocks; ++block) {
        const double base = baseline(kFramesABlock);
        ratios.push_back(subject(kFramesABlock) / base);
    }
    return bench::median(ratios);
}

} // namespace

int main(int argc, char **argv) {
    // The library takes a few megabytes for a frame. Whether the allocator hands them back to the system after a frame,
    // to have them faulted in anew for the next, depends on what else the heap of the reading thread holds, the main
    // thread's or a worker's: either side, as it happened, paid some 430 page faults a frame and up to a seventh of
    // its time. Both keep them here, and so are weighed by their own work.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    keepToTwoProcessors();
    const bench::Environment environment(argc, argv);
    const QImage frame = test::BadgeFrame::make(CodeSymbology::Pdf417, u"northlight:user-maya"_s);
    CodeScanner scanner;
    bench::printRatio("scan_frame", ratioInTurns(throughTheScanner(scanner, frame), withTheLibraryAlone(frame)), 1.3);
}
