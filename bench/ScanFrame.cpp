// Reading a badge through the scanner, which hands the frame to a worker and the result back to the main thread,
// must cost little more than the code library reading the same frame.

#include "platform/codes/CodeScanner.h"
#include "support/Ratio.h"
#include "support/platform/BadgeFrames.h"
#include "support/platform/Wait.h"

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

using namespace qh;

namespace {

bench::Workload throughTheScanner(const QImage &frame) {
    return [frame](benchmark::State &state) {
        CodeScanner scanner;
        bool isRead = false;
        scanner.setListener([&](const QList<ReadCode> &codes, QSize) {
            benchmark::DoNotOptimize(codes);
            isRead = true;
        });
        for (auto _ : state) {
            isRead = false;
            scanner.scan(frame);
            while (!isRead)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    };
}

bench::Workload withTheLibraryAlone(const QImage &frame) {
    return [frame](benchmark::State &state) {
        const ZXing::ImageView view(frame.constBits(), frame.width(), frame.height(), ZXing::ImageFormat::BGRX,
                                    int(frame.bytesPerLine()));
        auto hints = ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::UPCE | ZXing::BarcodeFormat::Code39 |
                                                     ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::UPCA |
                                                     ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::Code93 |
                                                     ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::PDF417 |
                                                     ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::Aztec);
        hints.setTryHarder(false).setTryRotate(false).setValidateCode39CheckSum(true);
        for (auto _ : state) {
            const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
            benchmark::DoNotOptimize(results);
        }
    };
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    const QImage frame = test::BadgeFrame::make(CodeSymbology::Pdf417, u"northlight:user-maya"_s);
    bench::reportRatio("scan_frame", 1.3, throughTheScanner(frame), withTheLibraryAlone(frame));
}
