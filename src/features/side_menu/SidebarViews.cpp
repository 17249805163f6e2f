/*
 * Draws the parts of the side menu: its row cell, the header of a collapsible section and the
 * banner strip, with the theme colours they share. The cell and the header take their content from
 * the table definition's rows and sections. The cell can be filled again through showRow, whereas
 * a header is built for one state of its section and changes only its arrow afterwards. The strip
 * gives its height to the layout from its width and from whether it is active.
 */
#include "features/side_menu/SidebarViews.h"

#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "theme/Stylesheet.h"
#include "theme/Theming.h"
#include "theme/images/ImageLoading.h"
#include "theme/images/Images.h"
#include "views/KVQBadgeCountView.h"
#include "views/KVQBannerView.h"

namespace qh {
namespace {

constexpr int kIconSize = 26;

KVQBadgeCountView *redBadge(int count) {
    auto *badge = new KVQBadgeCountView(count);
    badge->setObjectName(u"sidebar_badge"_s);
    badge->setBackgroundColor(lf_notificationRedColor());
    // Lets callers pass 0 for "no badge" and keep the view in the layout, as the cell does at
    // first and the header does while expanded.
    badge->setHideOnZero(true);
    return badge;
}

} // namespace

QColor sidebarNavigationBarColor() {
    return themeColor(themeKey::kEventBackgroundColor, Qt::white);
}

QColor sidebarTextColor() {
    return themeColor(themeKey::kLaunchIconsText, lf_darkGrayColor());
}

KVQSidebarCell::KVQSidebarCell()
    : m_iconView(new ImageView), m_titleLabel(new Label({}, lf_stylesheetLightFontOfSize(18))), m_badge(redBadge(0)) {
    m_iconView->setFixedSize(kIconSize, kIconSize);
    row({centered(m_iconView), grow(m_titleLabel), centered(m_badge)})
        .spacing(14)
        .margins(style::kMargin, 0)
        .into(this);
}

// Sets whatever depends on the row or on the theme at each call, so nothing of an earlier row
// remains: the font, for one, goes back to 18 after a home row.
void KVQSidebarCell::showRow(const KVQSidebarTableRow &row) {
    lf_applyLocalizationAndAccessibility(m_titleLabel, row.la);
    // The event's name is smaller, and a long one ends in an ellipsis.
    m_titleLabel->setFont(lf_stylesheetLightFontOfSize(row.isHome ? 15 : 18));
    m_titleLabel->setTextColor(sidebarTextColor());
    setHighlightColor(style::faded(sidebarTextColor(), 0.1));
    m_badge->setCount(row.badgeCount);
    m_iconView->setTintColor(sidebarTextColor());
    // A launch item's icon is loaded by name with the theme's icon tint, and a missing name is
    // passed as an empty string. Other rows use an image from the bundle.
    if (row.launchItem)
        loadThemeImage(m_iconView, row.launchItem->iconName.value_or(QString()), themeKey::kEventIconsTint);
    else
        expectImage(m_iconView, lf_bundleImageNamed(row.iconPath));
}

QColor sidebarSectionColor() {
    return style::faded(themeColor(themeKey::kEventBackgroundColor, Qt::white), 0.95);
}

// Blends each channel with 255 by the colour's alpha. At an alpha of 0.95 a channel of 0 becomes
// 255 * 0.05 = 12.75, rounded to 13, while 255 stays 255. The result is built from three channels
// and is therefore opaque.
QColor overWhite(const QColor &color) {
    const auto channel = [&](int value) {
        return int(std::lround(value * color.alphaF() + 255 * (1 - color.alphaF())));
    };
    return {channel(color.red()), channel(color.green()), channel(color.blue())};
}

// The header sticks at the top while the rows scroll under it, so it takes its colour as it would look on the menu's
// light ground, and lets no row's text show through.
KVQSidebarTableSectionView::KVQSidebarTableSectionView(const KVQSidebarTableSection &section)
    : View(overWhite(sidebarSectionColor())), m_arrow(new ImageView), m_isCollapsed(section.isCollapsed) {
    const QString title = section.title.localizedString.value_or(QString());
    setObjectName(section.title.accessibilityIdentifier.value_or(QString()));
    m_arrow->setTintColor(sidebarTextColor());
    // Gives the arrow its first image; it reads m_isCollapsed, which the initialiser list has
    // already set.
    setPressed(false);
    // An expanded section passes 0, which hides the badge, since its rows then show their own
    // counts.
    row({grow(new Label(title, style::mediumFont(15), sidebarTextColor())),
         centered(redBadge(section.isCollapsed ? section.aggregateBadgeCount() : 0)), centered(m_arrow)})
        .spacing(8)
        .margins(10)
        .into(this);
}

// Changes the picture alone and leaves m_isCollapsed as it is. An expanded section shows the same
// arrow whether pressed or not.
void KVQSidebarTableSectionView::setPressed(bool isPressed) {
    const bool showsCollapsed = m_isCollapsed && !isPressed;
    m_arrow->setImage(
        lf_bundleImageNamed(showsCollapsed ? u"sidebar/arrow-collapsed.png"_s : u"sidebar/arrow-expanded.png"_s));
}

KVQSidebarBannerContainerView::KVQSidebarBannerContainerView(QWidget *parent)
    : View(parent), m_bannerView(new KVQBannerView(this)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag in the size policy, a Qt layout would not ask this view for
    // heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool KVQSidebarBannerContainerView::isActive() const {
    return m_bannerView->isActive();
}

void KVQSidebarBannerContainerView::setActive(bool active) {
    m_bannerView->setActive(active);
    // The height switches between 0 and a banner's height, and the layout has to be told to ask
    // for it again.
    updateGeometry();
}

int KVQSidebarBannerContainerView::heightForWidth(int width) const {
    return isActive() ? KVQBannerView::bannerHeightForWidth(width) : 0;
}

void KVQSidebarBannerContainerView::layoutSubviews() {
    // The banner is in no layout, so it is fitted to the strip by hand here.
    m_bannerView->setGeometry(rect());
}

} // namespace qh
