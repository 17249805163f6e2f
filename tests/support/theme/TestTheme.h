#pragma once

#include "platform/Value.h"

#include <QColor>
#include <QSize>

namespace qh::test {

/// The text of a theme: `themeJson({{"nav_bar_text", "0,0,0"}}, {{"map", Value::Object{{"path", "a.png"}}}})`.
QString themeJson(const QMap<QString, QString> &colors, const Value::Object &images = {});

/// Applies that theme, and waits until the views have been told.
void applyTheme(const QMap<QString, QString> &colors, const Value::Object &images = {});

/// The file of a plain picture.
QByteArray pngOf(const QColor &color, QSize size = {8, 8});

} // namespace qh::test
