#pragma once

class QWidget;

namespace qh {

/// Shows `child` in `host`, and keeps it as large as the host for as long as it stays there. Unlike a layout, this
/// never lets the child's size hints reach the host.
void cover(QWidget *host, QWidget *child);

} // namespace qh
