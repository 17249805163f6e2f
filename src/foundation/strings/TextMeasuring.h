#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace qh {

/// The whole points that plain text takes up within a width. The wrapping is a Qt text flag, or 0 for none.
QSize lf_sizeWithFont(const QString &text, const QFont &font, int width, int wrapping = Qt::TextWordWrap);
int lf_heightWithFont(const QString &text, const QFont &font, int width, int wrapping = Qt::TextWordWrap);

} // namespace qh
