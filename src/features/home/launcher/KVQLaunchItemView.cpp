#include "features/home/launcher/KVQLaunchItemView.h"

#include "foundation/strings/Strings.h"
#include "kit/Animation.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/content/LaunchItem.h"
#include "theme/Stylesheet.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "views/KVQBadgeCountView.h"

#include <QPainter>

namespace qh {
namespace {

constexpr int kInset = 5;
constexpr Seconds kIconFadeDuration{0.45};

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
    m_label->setFont(style::boldFont(12));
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
    setNeedsLayout();
}

const Image &KVQLaunchItemView::image() const {
    return m_iconView->image();
}

void KVQLaunchItemView::setImage(const Image &image, bool animated) {
    m_iconView->setImage(image);
    if (!animated)
        return;
    setAlpha(m_iconView, 0);
    animate(m_iconView, kIconFadeDuration, [icon = m_iconView](qreal progress) { setAlpha(icon, progress); });
}

int KVQLaunchItemView::badgeCount() const {
    return m_badgeView->count();
}

// The icon fills the cell 5 points in, above the two lines of its name; the badge sits in the icon's upper corner.
void KVQLaunchItemView::layoutSubviews() {
    const int labelHeight = 2 * m_label->lineHeight();
    const QRect iconArea(kInset, kInset, width() - 2 * kInset, height() - labelHeight - kInset);
    // The tile is square, so it takes the middle of that room, as a square picture fitted into it would.
    const int side = std::max(0, std::min(iconArea.width(), iconArea.height()));
    m_iconView->setGeometry(QRect(QPoint(), QSize(side, side)).translated(iconArea.center() - QPoint(side, side) / 2));
    m_label->setGeometry(0, iconArea.bottom() + 1, width(), labelHeight);

    const QSize badge = m_badgeView->sizeHint();
    m_badgeView->setGeometry({QPoint(iconArea.right() + 1 - badge.width(), iconArea.top()), badge});
}

} // namespace qh
