#pragma once

class QEvent;
class QWidget;

namespace qh {

/// Shows `child` in `host`, and keeps it as large as the host for as long as it stays there. Unlike a layout, this
/// never lets the child's size hints reach the host.
void cover(QWidget *host, QWidget *child);

/// Whether the event comes from the mouse or its wheel. A widget that accepts these shields its parents from them.
bool isPointerEvent(const QEvent *event);

} // namespace qh
