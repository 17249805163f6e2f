#pragma once

#include <QColor>

namespace qh::test {

/// What the event's background of lists and detail pages shows where nothing lies on it.
QRgb eventBackground();

} // namespace qh::test
