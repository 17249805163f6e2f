#pragma once

#include "support/model/TestEvent.h"

#include <QImage>

#include <functional>

namespace qh::test {

/// A floor plan's row and its size, as the event's data brings them; its tiles would come from
/// https://maps.example/<oid>/tiles.zip.
void insertFloorPlan(const TestEvent &event, const QString &oid, QSize size);

/// Fills a tile of the level, column and row.
using TilePainter = std::function<void(QImage &tile, int level, int column, int row)>;

/// Every tile of the plan's three levels, where an installed archive puts them, each painted by `paint`.
void writeFloorPlanTiles(const TestEvent &event, const QString &oid, QSize size, const TilePainter &paint);

} // namespace qh::test
