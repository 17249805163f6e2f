#pragma once

#include "sample/EventProfile.h"

#include <QPainter>

/// The pictures of the generated events. Each function fills an area at the origin with a painter that has no pen;
/// numbers count from 1.
namespace qh::services {

QColor blend(const QColor &from, const QColor &to, double share);

struct TextStyle {
    double size;
    QFont::Weight weight;
    double opacity = 1;
};

/// One white line, made smaller if it would not fit.
void drawLine(QPainter &painter, const QRectF &box, Qt::Alignment alignment, const std::string &text, TextStyle style);

/// Odd numbers have long hair; even ones short hair, and at times a beard.
void drawPortrait(QPainter &painter, const QRectF &area, int number);

void drawLogo(QPainter &painter, const QRectF &area, int company);
void drawTrackTile(QPainter &painter, const QRectF &area, int track);
/// One of the abstract marks that logos are made of.
void drawMark(QPainter &painter, const QRectF &area, int number, const QColor &strong, const QColor &soft);

void drawScene(QPainter &painter, const QRectF &area, const EventProfile &event, int number);
/// The first is the event's own; the others are its leading sponsors'.
void drawBanner(QPainter &painter, const QRectF &area, const EventProfile &event, int number);
void drawSplash(QPainter &painter, const QRectF &area, const EventProfile &event);
void drawIcon(QPainter &painter, const QRectF &area, const EventProfile &event);

} // namespace qh::services
