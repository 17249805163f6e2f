#pragma once

#include "features/side_menu/KVQSidebarTableDefinition.h"
#include "kit/scrolling/Cell.h"

namespace qh {

class ImageView;
class KVQBadgeCountView;
class Label;

QColor sidebarNavigationBarColor();
QColor sidebarTextColor();
/// Behind a section's header: the event's background, nearly opaque.
QColor sidebarSectionColor();
/// The colour as it looks laid over white, and opaque.
QColor overWhite(const QColor &color);

class KVQSidebarCell : public Cell {
public:
    static constexpr int kHeight = 48;
    static constexpr int kHomeHeight = 50;

    KVQSidebarCell();
    void showRow(const KVQSidebarTableRow &row);

private:
    ImageView *m_iconView;
    Label *m_titleLabel;
    KVQBadgeCountView *m_badge;
};

/// The header of a section that collapses. While it is collapsed, it carries the badges of its rows.
class KVQSidebarTableSectionView : public View {
public:
    static constexpr int kHeight = 50;

    explicit KVQSidebarTableSectionView(const KVQSidebarTableSection &section);

    /// While it is pressed, its arrow points as an expanded section's does.
    void setPressed(bool isPressed);

private:
    ImageView *m_arrow;
    bool m_isCollapsed;
};

} // namespace qh
