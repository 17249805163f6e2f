/*
 * Turns loosely typed values and picture bytes into bounded results, and answers empty when the
 * input does not fit. Counts pass through `real` before they become dates, and the date readers
 * hold them against one window from 1900 to 2200. Picture data passes three gates in `picture`: it
 * must reach its end, its declared size must be within bounds before anything is decoded, and the
 * decoded size is checked again. No function keeps state between calls.
 */
#include "foundation/OutsideValues.h"

#include "platform/Log.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTimeZone>

namespace qh::outside {

MaybeText id(const Value &value) {
    MaybeText text = value.asText();
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<double> real(const Value &value) {
    if (!value.isNumber())
        return std::nullopt;
    const double number = value.toReal();
    return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

QDateTime earliestDate() {
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0), QTimeZone::utc());
}

QDateTime latestDate() {
    return QDateTime(QDate(2200, 1, 1), QTime(0, 0), QTimeZone::utc());
}

std::optional<QDateTime> date(const std::optional<QDateTime> &value) {
    if (!value || !value->isValid() || *value < earliestDate() || *value > latestDate())
        return std::nullopt;
    return value;
}

namespace {

std::optional<QDateTime> dateFromCount(const Value &value, qint64 millisecondsPerUnit) {
    const auto count = real(value);
    if (!count)
        return std::nullopt;
    const double milliseconds = *count * double(millisecondsPerUnit);
    // The range is tested while the count is still a double, since casting one too large for
    // qint64 is undefined. 86400 seconds become 86,400,000 milliseconds, 2 January 1970;
    // milliseconds passed as seconds, such as 1,700,000,000,000, land far past 2200 and give
    // nothing.
    if (milliseconds < double(earliestDate().toMSecsSinceEpoch()) ||
        milliseconds > double(latestDate().toMSecsSinceEpoch()))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::nearbyint(milliseconds)), QTimeZone::utc());
}

} // namespace

std::optional<QDateTime> dateFromMilliseconds(const Value &value) {
    return dateFromCount(value, 1);
}

std::optional<QDateTime> dateFromSeconds(const Value &value) {
    return dateFromCount(value, 1000);
}

std::optional<QDateTime> noLaterThan(const std::optional<QDateTime> &value, const QDateTime &now) {
    if (!value)
        return std::nullopt;
    return now.isValid() && *value > now ? now : *value;
}

QList<Value::Object> objects(const Value &list, QStringView what) {
    QList<Value::Object> found;
    if (!list.isArray())
        return found;
    const Value::Array elements = list.toArray();
    found.reserve(elements.size());
    for (const Value &element : elements)
        if (element.isObject())
            found.append(element.toObject());
    if (const qsizetype passedOver = elements.size() - found.size())
        logWarn("Passed over %d elements of %@ that are no objects", passedOver, what.toString());
    return found;
}

QStringList ids(const Value &list) {
    QStringList found;
    QSet<QString> seen;
    for (const Value &element : list.toArray())
        if (const MaybeText text = id(element); text && !seen.contains(*text)) {
            seen.insert(*text);
            found.append(*text);
        }
    return found;
}

bool isWholePicture(const QByteArray &data) {
    const auto byteAt = [&](qsizetype at) { return quint8(data[at]); };
    if (data.size() < 2 || byteAt(0) != 0xff || byteAt(1) != 0xd8)
        return true;
    const auto isRestart = [](quint8 marker) { return marker >= 0xd0 && marker <= 0xd7; };
    // From marker to marker, as a decoder reads them: bytes between them are passed over, as decoders do.
    for (qsizetype at = 2; at + 1 < data.size();) {
        const quint8 marker = byteAt(at + 1);
        if (byteAt(at) != 0xff || marker == 0xff) {
            ++at;
            continue;
        }
        if (marker == 0xd9)
            return true;
        if (marker == 0x01 || isRestart(marker)) {
            at += 2;
            continue;
        }
        if (at + 3 >= data.size())
            return false;
        // The length counts its own two bytes but not the marker: ff e0 00 10 moves on by 2 + 16 =
        // 18. Jumping over the segment matters because an embedded thumbnail may hold an ff d9 of
        // its own, which would pass for the end.
        at += 2 + (qsizetype(byteAt(at + 2)) << 8 | byteAt(at + 3));
        // A scan's coded data runs on to the next marker other than a restart; a 0xff in it is followed by 0.
        if (marker == 0xda) {
            while (at + 1 < data.size() && !(byteAt(at) == 0xff && byteAt(at + 1) != 0 && !isRestart(byteAt(at + 1))))
                ++at;
        }
    }
    return false;
}

namespace {

bool isWithinBounds(QSize size) {
    // 16384 by 16384 passes the side limit but has 268,435,456 pixels and fails on area; 8000 by
    // 8000 is exactly 64,000,000 and passes.
    return size.width() <= kLargestPictureSide && size.height() <= kLargestPictureSide &&
           qint64(size.width()) * size.height() <= kLargestPictureArea;
}

} // namespace

std::optional<QDateTime> dateWithin(const std::optional<QDateTime> &value) {
    if (!value || !value->isValid())
        return std::nullopt;
    // clamp returns a reference that may point at one of these temporaries, so the result must be
    // copied within this statement, as the return does.
    return std::clamp(*value, earliestDate(), latestDate());
}

QImage picture(const QByteArray &data, const PictureReading &reading) {
    if (data.isEmpty() || !isWholePicture(data))
        return {};
    QBuffer buffer;
    // The data must be set before the buffer is opened, as QBuffer ignores setData while open.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(reading.turned);
    // The size that the file declares, before a byte of pixels is decoded.
    const QSize declared = reader.size();
    if (declared.isValid() && !isWithinBounds(declared)) {
        logError("A picture of %d by %d pixels is larger than any that is shown; it is not read", declared.width(),
                 declared.height());
        return {};
    }
    // For 4000 by 3000 in a box of 200 by 200, KeepAspectRatio reads 200 by 150 and the expanding
    // mode 266 by 200. 5000 by 10 in 100 by 100 would come to 100 by 0, so expandedTo raises it to
    // 100 by 1.
    if (reading.fitting && declared.isValid() && !declared.isEmpty() && !reading.fitting->isEmpty()) {
        // A size that fills the box may run far past it: it is taken only where it shrinks the picture.
        const QSize scaled = declared.scaled(*reading.fitting, reading.mode).expandedTo({1, 1});
        if (reading.mode != Qt::KeepAspectRatioByExpanding || scaled.width() < declared.width())
            reader.setScaledSize(scaled);
    }
    // A failed read gives a null image, whose 0 by 0 passes the bounds below, so the caller gets a
    // null image either way.
    QImage image = reader.read();
    // A kind of file that declares no size is measured once decoded.
    return isWithinBounds(image.size()) ? image : QImage();
}

QImage pictureInFile(const QString &path, const PictureReading &reading) {
    QFile file(path);
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? picture(file.readAll(), reading) : QImage();
}

QImage filledSquare(const QImage &picture, int side) {
    if (picture.isNull() || side < 1)
        return {};
    // 6000 by 100 with a side of 200 is cut to the 100 by 100 that starts at x = 2950, and then
    // enlarged to 200 by 200.
    const int cut = std::min(picture.width(), picture.height());
    // Converted first, as smooth scaling fails on some formats that Qt reads, such as palettes.
    return picture.copy((picture.width() - cut) / 2, (picture.height() - cut) / 2, cut, cut)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int enlargement(QSize size, QSize within) {
    if (size.isEmpty() || within.isEmpty())
        return 1;
    // Whole division rounds down: 30 by 30 within 100 by 80 gives min(3, 2) = 2. A picture larger
    // than the box gives 0, which is raised to 1.
    return std::max(1, std::min(within.width() / size.width(), within.height() / size.height()));
}

} // namespace qh::outside
