#pragma once

#include "features/side_menu/KVQSidebarTableDefinition.h"
#include "kit/scrolling/Cell.h"

namespace qh {

class ImageView;
class KVQBadgeCountView;
class KVQBannerView;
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

/// The strip at a tablet's menu foot that shows the event's banners. While active it keeps a banner's height for its
/// width, a banner or none, so the menu's foot does not jump as the rotation comes and goes.
class KVQSidebarBannerContainerView : public View {
public:
    explicit KVQSidebarBannerContainerView(QWidget *parent = nullptr);

    KVQBannerView *bannerView() const { return m_bannerView; }
    bool isActive() const;
    void setActive(bool active);

    QSize sizeHint() const override { return {0, heightForWidth(width())}; }
    int heightForWidth(int width) const override;

protected:
    void layoutSubviews() override;

private:
    KVQBannerView *m_bannerView;
};

} // namespace qh
