#pragma once

#include "platform/Value.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>
#include <utility>

// The one way in for values from outside: the services' answers, the broker's messages, other attendees' apps, push
// payloads and files. Each conversion answers nothing for a value that is missing, null, of another kind or past its
// bounds, and never wraps, overflows or leaves a value undefined. docs/architecture.md gives the rules that the
// readers follow with them.
namespace qh::outside {

/// An id: a non-empty text. Anything else, "" and numbers among them, is no id.
MaybeText id(const Value &value);

/// A whole number that `T` holds. A real must be finite and goes to the nearest whole number; booleans count as 0
/// and 1, as they do in the services' JSON. A text is no number: a reader that takes numbers written as texts reads
/// through `lf_numberWithKey` first.
template <std::integral T>
std::optional<T> integer(const Value &value) {
    if (!value.isNumber())
        return std::nullopt;
    if (value.type() == Value::Type::Real) {
        const double real = value.toReal();
        if (!std::isfinite(real))
            return std::nullopt;
        // The type holds the whole numbers from its least up to 2 to the power of its digits, less one: both bounds
        // are exact as doubles, where its greatest may not be.
        const double nearest = std::nearbyint(real);
        if (nearest < double(std::numeric_limits<T>::min()) ||
            nearest >= std::ldexp(1.0, std::numeric_limits<T>::digits))
            return std::nullopt;
        return T(nearest);
    }
    const qint64 whole = value.toInteger();
    if (!std::in_range<T>(whole))
        return std::nullopt;
    return T(whole);
}

/// As `integer`, and only within [low, high].
template <std::integral T>
std::optional<T> integer(const Value &value, T low, T high) {
    const std::optional<T> number = integer<T>(value);
    if (!number || *number < low || *number > high)
        return std::nullopt;
    return number;
}

/// For a reader that needs a value: any number, brought into [low, high]. Nothing only when it is no number.
template <std::integral T>
std::optional<T> clamped(const Value &value, T low, T high) {
    if (!value.isNumber())
        return std::nullopt;
    const double real = value.toReal();
    if (std::isnan(real))
        return std::nullopt;
    if (value.type() == Value::Type::Real) {
        if (real <= double(low))
            return low;
        if (real >= double(high))
            return high;
        return T(std::nearbyint(real));
    }
    const qint64 whole = value.toInteger();
    if (std::cmp_less(whole, low))
        return low;
    if (std::cmp_greater(whole, high))
        return high;
    return T(whole);
}

/// A finite number.
std::optional<double> real(const Value &value);

/// The window that no real event, message or change leaves. Dates outside it are no dates.
QDateTime earliestDate();
QDateTime latestDate();
std::optional<QDateTime> date(const std::optional<QDateTime> &value);
/// A date that is data, such as an event's day, and no mark: one past the window is brought to its edge, so that the
/// row keeps its place, and what it drives stays bounded.
std::optional<QDateTime> dateWithin(const std::optional<QDateTime> &value);
/// A count of milliseconds, or of seconds, since 1970, as a date within the window.
std::optional<QDateTime> dateFromMilliseconds(const Value &value);
std::optional<QDateTime> dateFromSeconds(const Value &value);

/// A date that is to become a basis for the next request, a read mark or a sort key that holds back what comes later:
/// never later than `now`, the answer's own date or the device's clock.
std::optional<QDateTime> noLaterThan(const std::optional<QDateTime> &value, const QDateTime &now);

/// The objects of a list, in order. Nulls and elements of other kinds are passed over, and counted in a log line that
/// names `what`; a value that is no list gives none.
QList<Value::Object> objects(const Value &list, QStringView what);
/// The ids of a list, in order and once each.
QStringList ids(const Value &list);

/// Whether a downloaded picture reaches its end. A JPEG file cut off before its end marker still decodes, grey where
/// the rest was, and would be kept as the picture; a file of another kind that is cut short does not decode at all.
bool isWholePicture(const QByteArray &data);

/// The most that a picture from outside may measure, a side and a count of pixels. No photo, code, map or icon comes
/// near them, and a decoder then never holds more than a quarter of a gigabyte for one file.
inline constexpr int kLargestPictureSide = 16384;
inline constexpr qint64 kLargestPictureArea = 64'000'000;

/// How a picture is read: straight into the size that `fitting` gives it by `mode`, its aspect kept, where that is
/// smaller or `mode` keeps it within `fitting`; turned as its camera says.
struct PictureReading {
    std::optional<QSize> fitting = {};
    Qt::AspectRatioMode mode = Qt::KeepAspectRatio;
    bool turned = false;
};

/// The one way to decode a picture from outside: nothing unless it decodes, reaches its end and measures within the
/// bounds above.
QImage picture(const QByteArray &data, const PictureReading &reading = {});
/// The same for a file: nothing for a file that cannot be read.
QImage pictureInFile(const QString &path, const PictureReading &reading = {});

/// The middle of a picture, filling a square of `side`. It is cut before it is scaled, so that a picture far longer
/// than it is wide never becomes a strip of millions of pixels on the way.
QImage filledSquare(const QImage &picture, int side);

/// How many times a picture of `size` may be enlarged, so that it fills no more than `within` in either direction:
/// at least 1, as a picture is never shrunk by it.
int enlargement(QSize size, QSize within);

} // namespace qh::outside
