/*
 * Paints the band over a section of a list and places the title on it. The setters store what
 * differs from the default, then repaint or lay out again, and an unset value falls back to the
 * theme's colour or the side margins. KVQSectionTitleExtendedLabel replaces only the drawing, with
 * a flat fill.
 */
#include "views/KVQSectionHeaderView.h"

#include "kit/controls/Label.h"
#include "theme/Theming.h"

#include <QPainter>

namespace qh {

KVQSectionHeaderView::KVQSectionHeaderView(const QString &title, QWidget *parent)
    : Cell(parent), m_titleLabel(new Label(title, style::boldFont(13))) {
    m_titleLabel->setParent(this);
    setTextColorWithThemeKey(m_titleLabel, themeKey::kListSectionHeaderText);
    // A repaint is enough, because draw looks up the theme's colour each time.
    followTheme(this, [this] { update(); });
}

void KVQSectionHeaderView::setSectionTitle(const QString &title) {
    m_titleLabel->setText(title);
}

void KVQSectionHeaderView::setGradientWithColor(const QColor &color) {
    m_color = color;
    update();
}

QSize KVQSectionHeaderView::sizeHint() const {
    return {m_titleLabel->sizeHint().width() + 2 * style::kMargin, kHeight};
}

void KVQSectionHeaderView::setTitleInsets(const QMarginsF &insets) {
    m_insets = insets;
    layoutSubviews();
}

void KVQSectionHeaderView::layoutSubviews() {
    // Insets replace the side margins altogether and count on all four sides: in a band of 300 by
    // 30, insets of 10, 4, 10 and 4 leave the title 280 by 22.
    if (m_insets)
        m_titleLabel->setGeometry(QRectF(rect()).marginsRemoved(*m_insets).toRect());
    else
        m_titleLabel->setGeometry(rect().adjusted(style::kMargin, 0, -style::kMargin, 0));
}

void KVQSectionHeaderView::draw(QPainter &painter) {
    const QColor color = m_color.value_or(themeColor(themeKey::kListSectionHeaderBase, style::kGroupedBackground));
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, style::mixed(color, Qt::white, 0.08));
    gradient.setColorAt(1, color);
    painter.fillRect(rect(), gradient);
}

void KVQSectionTitleExtendedLabel::draw(QPainter &painter) {
    painter.fillRect(rect(), themeColor(themeKey::kListSectionHeaderBase, style::kGroupedBackground));
}

} // namespace qh
