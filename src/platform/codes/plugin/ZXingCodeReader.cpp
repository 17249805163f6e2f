// The code reader over ZXing: every symbology that badges, tickets and goods carry.

#include "platform/codes/CodeReader.h"

#define ZX_USE_UTF8
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <array>
#include <utility>

namespace qh {
namespace {

using ZXing::BarcodeFormat;

constexpr std::array<std::pair<BarcodeFormat, CodeSymbology>, 11> kSymbologies{{
    {BarcodeFormat::UPCE, CodeSymbology::UpcE},
    {BarcodeFormat::Code39, CodeSymbology::Code39},
    {BarcodeFormat::Code39, CodeSymbology::Code39Mod43},
    {BarcodeFormat::EAN13, CodeSymbology::Ean13},
    // A UPC-A code is an EAN-13 code that begins with 0, and is reported as one.
    {BarcodeFormat::UPCA, CodeSymbology::Ean13},
    {BarcodeFormat::EAN8, CodeSymbology::Ean8},
    {BarcodeFormat::Code93, CodeSymbology::Code93},
    {BarcodeFormat::Code128, CodeSymbology::Code128},
    {BarcodeFormat::PDF417, CodeSymbology::Pdf417},
    {BarcodeFormat::QRCode, CodeSymbology::Qr},
    {BarcodeFormat::Aztec, CodeSymbology::Aztec},
}};

ZXing::BarcodeFormats readFormats() {
    ZXing::BarcodeFormats formats;
    for (const auto &[format, symbology] : kSymbologies)
        formats |= format;
    return formats;
}

CodeSymbology symbologyOf(BarcodeFormat format) {
    for (const auto &[known, symbology] : kSymbologies) {
        if (known == format)
            return symbology;
    }
    return CodeSymbology::Other;
}

std::optional<BarcodeFormat> formatOf(CodeSymbology symbology) {
    for (const auto &[format, known] : kSymbologies) {
        if (known == symbology)
            return format;
    }
    return std::nullopt;
}

/// The picture's pixels as they are where the library takes them, which spares a conversion per camera frame.
std::pair<QImage, ZXing::ImageFormat> pixelsOf(const QImage &picture) {
    switch (picture.format()) {
    case QImage::Format_Grayscale8:
        return {picture, ZXing::ImageFormat::Lum};
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return {picture, Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ZXing::ImageFormat::BGRX : ZXing::ImageFormat::XRGB};
    default:
        return {picture.convertToFormat(QImage::Format_Grayscale8), ZXing::ImageFormat::Lum};
    }
}

class ZXingCodeReader final : public CodeReader {
public:
    QList<ReadCode> read(const QImage &picture, bool thorough) const override {
        if (picture.isNull())
            return {};
        const auto [pixels, format] = pixelsOf(picture);
        const ZXing::ImageView view(pixels.constBits(), pixels.width(), pixels.height(), format,
                                    int(pixels.bytesPerLine()));
        // A Code 39 code is taken only when its last character is its check digit, which the text then leaves out.
        const auto hints = ZXing::DecodeHints()
                               .setFormats(readFormats())
                               .setTryHarder(thorough)
                               .setTryRotate(thorough)
                               .setValidateCode39CheckSum(true);
        QList<ReadCode> codes;
        for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
            if (!result.isValid())
                continue;
            const auto &position = result.position();
            QPolygon corners;
            for (const auto &point :
                 {position.topLeft(), position.topRight(), position.bottomRight(), position.bottomLeft()})
                corners.append(QPoint(point.x, point.y));
            const CodeSymbology symbology =
                result.format() == BarcodeFormat::Code39 ? CodeSymbology::Code39Mod43 : symbologyOf(result.format());
            codes.append({symbology, QString::fromStdString(result.text()), corners});
        }
        return codes;
    }

    QImage write(CodeSymbology symbology, const QString &text, QSize size) const override {
        const auto format = formatOf(symbology);
        if (!format || text.isEmpty())
            return {};
        try {
            ZXing::MultiFormatWriter writer(*format);
            if (symbology == CodeSymbology::Qr || symbology == CodeSymbology::Aztec ||
                symbology == CodeSymbology::Pdf417)
                writer.setEncoding(ZXing::CharacterSet::UTF8);
            const ZXing::BitMatrix matrix = writer.encode(text.toStdWString(), size.width(), size.height());
            QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
            for (int y = 0; y < matrix.height(); ++y) {
                uchar *line = image.scanLine(y);
                for (int x = 0; x < matrix.width(); ++x)
                    line[x] = matrix.get(x, y) ? 0 : 255;
            }
            return image;
        } catch (const std::exception &) {
            // Text that the symbology has no room or no characters for.
            return {};
        }
    }
};

} // namespace
} // namespace qh

extern "C" Q_DECL_EXPORT qh::CodeReader *quillhavenCodeReader() {
    return new qh::ZXingCodeReader;
}
