#pragma once

#include "polling/model/TXPJson.h"

#include <QString>

namespace qh::test {

/// An id of the form the services give their survey items, "5E0F1A2B-0000-4000-8000-0000000SSNN": the series of a
/// suite and a number within it.
inline QString surveyItemId(int series, int number) {
    return u"5E0F1A2B-0000-4000-8000-0000000%1%2"_s.arg(series, 3, 10, QChar(u'0')).arg(number, 2, 10, QChar(u'0'));
}

/// A choice of a question as the services send it, whose value is its label; `extra` adds or replaces fields.
inline TXPJson choiceJson(const QString &id, const char *label, const TXPJson &extra = TXPJson::object()) {
    TXPJson made = {{"id", id.toStdString()}, {"label", label}, {"value", label}};
    made.update(extra);
    return made;
}

} // namespace qh::test
