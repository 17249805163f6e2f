#include "features/home/launcher/KVQLaunchItemView.h"

#include "foundation/strings/Strings.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/content/LaunchItem.h"
#include "theme/Stylesheet.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "theme/images/ImageLoading.h"
#include "views/KVQBadgeCountView.h"

#include <QPainter>

namespace qh {
namespace {

constexpr int kInset = 5;
constexpr int kLabelGap = 6;

/// Shows an organiser's own picture as it is, and one of the app's glyphs on a tile.
class IconView : public ImageView {
public:
    using ImageView::ImageView;

protected:
    void draw(QPainter &painter) override {
        if (image().isBitmap()) {
            ImageView::draw(painter);
            return;
        }
        const QRectF tile = QRectF(rect()).adjusted(2, 1, -2, -3);
        const qreal radius = tile.width() * 0.27;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 9));
        painter.drawRoundedRect(tile.adjusted(-1.5, 0, 1.5, 3), radius + 2, radius + 2);
        painter.drawRoundedRect(tile.adjusted(-0.5, -0.5, 0.5, 1.5), radius + 1, radius + 1);
        painter.setBrush(style::kBackground);
        painter.drawRoundedRect(tile, radius, radius);
        image().fitted(tile.size() * 0.52).paintCentered(painter, tile, themeAccentColor());
    }
};

} // namespace

KVQLaunchItemView::KVQLaunchItemView(QSize size, QWidget *parent)
    : View(parent), m_iconView(new IconView(this)), m_label(new Label(this)),
      m_badgeView(new KVQBadgeCountView(0, this)) {
    m_label->setFont(style::font(13, QFont::DemiBold));
    m_label->setNumberOfLines(2);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColorWithThemeKey(m_label, themeKey::kLaunchIconsText);
    m_badgeView->setHideOnZero(true);
    m_badgeView->setBackgroundColor(lf_notificationRedColor());
    resize(size);
}

void KVQLaunchItemView::updateWithLaunchItem(const LaunchItem &item, int badgeCount) {
    m_label->setText(item.displayName.value_or(QString()));
    setSpokenText(m_label->text());
    m_badgeView->setCount(badgeCount);
    if (lf_hasText(item.iconName))
        loadThemeImage(m_iconView, *item.iconName, themeKey::kEventIconsTint);
    setNeedsLayout();
}

int KVQLaunchItemView::badgeCount() const {
    return m_badgeView->count();
}

void KVQLaunchItemView::setHighlighted(bool highlighted) {
    setAlpha(m_iconView, highlighted ? 0.55 : 1);
}

void KVQLaunchItemView::layoutSubviews() {
    const int labelHeight = 2 * m_label->lineHeight();
    const int side = std::min(width() - 2 * kInset, height() - labelHeight - kInset - kLabelGap);
    m_iconView->setGeometry((width() - side) / 2, kInset, side, side);
    m_label->setGeometry(0, height() - labelHeight, width(), labelHeight);

    const QSize badge = m_badgeView->sizeHint();
    const int badgeRight = std::min(width(), m_iconView->geometry().right() + kInset);
    m_badgeView->setGeometry({QPoint(badgeRight - badge.width(), 0), badge});
}

} // namespace qh
