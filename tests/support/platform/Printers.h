/*
 * Overloads `PrintTo` in the namespace of each printed type, global for Qt's and `qh` for the
 * program's own, because GoogleTest finds it by argument-dependent lookup.
 */
#pragma once

#include "platform/Error.h"

#include <ostream>

// How GoogleTest shows our values in a failure.

inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QDateTime &date, std::ostream *out) {
    *out << date.toString(Qt::ISODateWithMs).toStdString();
}

namespace qh {

inline void PrintTo(const Value &value, std::ostream *out) {
    *out << value.description().toStdString();
}

inline void PrintTo(const Error &error, std::ostream *out) {
    *out << error.description().toStdString();
}

} // namespace qh
