#pragma once

#include <QString>

namespace qh {

/// "fooBar" becomes "foo", the delimiter, "bar".
QString deCamelizeWith(const QString &text, const QString &delimiter);
QString dasherize(const QString &text);
QString underscore(const QString &text);

/// "food_court" and "food-court" become "foodCourt". The first character keeps its case.
QString camelize(const QString &text);
/// "food_court" becomes "FoodCourt".
QString toClassName(const QString &text);
/// "food COURT" becomes "Food Court".
QString titleize(const QString &text);

} // namespace qh
