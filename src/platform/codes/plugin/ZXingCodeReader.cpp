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

constexpr char kCode39Characters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

/// The mod-43 check character of a Code 39 text; none when a character is not one of the symbology's.
std::optional<QChar> mod43CheckOf(QStringView text) {
    const std::string_view characters(kCode39Characters);
    int sum = 0;
    for (const QChar character : text) {
        const size_t value = character.unicode() < 128 ? characters.find(char(character.unicode())) : characters.npos;
        if (value == characters.npos)
            return std::nullopt;
        sum += int(value);
    }
    return QChar::fromLatin1(characters[size_t(sum % 43)]);
}

/// A Code 39 symbol does not say whether its last character is a check: it is read whole, and called mod 43 only
/// when that character is the check of those before it.
CodeSymbology code39SymbologyOf(const QString &text) {
    return text.size() > 1 && mod43CheckOf(QStringView(text).chopped(1)) == text.back() ? CodeSymbology::Code39Mod43
                                                                                        : CodeSymbology::Code39;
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
        const auto hints = ZXing::DecodeHints().setFormats(readFormats()).setTryHarder(thorough).setTryRotate(thorough);
        QList<ReadCode> codes;
        for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
            if (!result.isValid())
                continue;
            const auto &position = result.position();
            QPolygon corners;
            for (const auto &point :
                 {position.topLeft(), position.topRight(), position.bottomRight(), position.bottomLeft()})
                corners.append(QPoint(point.x, point.y));
            const QString text = QString::fromStdString(result.text());
            const CodeSymbology symbology =
                result.format() == BarcodeFormat::Code39 ? code39SymbologyOf(text) : symbologyOf(result.format());
            codes.append({symbology, text, corners});
        }
        return codes;
    }

    QImage write(CodeSymbology symbology, const QString &text, QSize size) const override {
        const auto format = formatOf(symbology);
        if (!format || text.isEmpty())
            return {};
        QString written = text;
        if (symbology == CodeSymbology::Code39Mod43) {
            const std::optional<QChar> check = mod43CheckOf(text);
            if (!check)
                return {};
            written += *check;
        }
        try {
            ZXing::MultiFormatWriter writer(*format);
            if (symbology == CodeSymbology::Qr || symbology == CodeSymbology::Aztec ||
                symbology == CodeSymbology::Pdf417)
                writer.setEncoding(ZXing::CharacterSet::UTF8);
            const ZXing::BitMatrix matrix = writer.encode(written.toStdWString(), size.width(), size.height());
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
