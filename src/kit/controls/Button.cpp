/*
 * Draws a button from titles, colours and images kept per state, and sizes it to fit them. The
 * setters fill maps from which current() picks the value for the state of the moment. A new title
 * or image goes through contentChanged(), which renews the spoken name and the size, while a new
 * colour only repaints. contentSize() serves both the size hint and the placing of icon and title
 * in paintContent(), so the two agree.
 */
#include "kit/controls/Button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace qh {

namespace {

Button *blockButton(const QString &title) {
    auto *button = new Button(title);
    button->setFont(style::boldFont(15));
    button->setCornerRadius(10);
    button->setContentsMargins(20, 12, 20, 13);
    return button;
}

} // namespace

Button::Button(QWidget *parent) : QAbstractButton(parent), Surface(this) {
    setFont(style::mediumFont(style::kBodySize));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The base class emits clicked for the mouse, Space and click() alike, so listeners of tapped
    // hear of each.
    connect(this, &QAbstractButton::clicked, this, [this] { tapped.notify(); });
}

Button::Button(const QString &title, QWidget *parent) : Button(parent) {
    setContentsMargins(8, 8, 8, 8);
    setTitle(title);
}

Button::Button(const Image &image, const QString &accessibleName, QWidget *parent) : Button(parent) {
    setContentsMargins(10, 10, 10, 10);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(accessibleName);
    setImage(image);
}

Button *Button::filled(const QString &title, const QColor &color) {
    Button *button = blockButton(title);
    button->setBackgroundColor(color);
    button->setTitleColor(Qt::white);
    return button;
}

Button *Button::outlined(const QString &title, const QColor &color) {
    Button *button = blockButton(title);
    button->setBorder(color);
    button->setTitleColor(color);
    return button;
}

QString Button::title() const {
    return current(m_titles);
}

void Button::setTitle(const QString &title, ControlState state) {
    m_titles[state] = title;
    contentChanged();
}

QColor Button::titleColor() const {
    return current(m_titleColors, style::kTint);
}

void Button::setTitleColor(const QColor &color, ControlState state) {
    m_titleColors[state] = color;
    update();
}

Image Button::image() const {
    return current(m_images);
}

void Button::setImage(const Image &image, ControlState state) {
    m_images[state] = image;
    contentChanged();
}

void Button::setBackgroundImage(const Image &image, ControlState state) {
    m_backgroundImages[state] = image;
    update();
}

void Button::setBackgroundColor(const QColor &color, ControlState state) {
    // The normal colour is kept by Surface, not in the map; paintEvent() hands it to current() as
    // the fallback.
    if (state == ControlState::Normal)
        setBackgroundColor(color);
    else
        m_backgroundColors[state] = color;
    update();
}

void Button::setSelected(bool selected) {
    // The selected state may bring another title or image, so the size has to be worked out again.
    if (std::exchange(m_isSelected, selected) != selected)
        contentChanged();
}

void Button::setImagePosition(ImagePosition position, int spacing) {
    m_imagePosition = position;
    m_spacing = spacing;
    contentChanged();
}

void Button::setContentAlignment(Qt::Alignment alignment) {
    m_contentAlignment = alignment;
    update();
}

QSize Button::contentSize() const {
    const QSize icon = image().size().toSize();
    if (title().isEmpty())
        return icon;
    const QFontMetricsF metrics(font());
    // The width is rounded up with a pixel to spare, so that a title given its full width is not
    // elided over a fraction.
    const QSize text(qCeil(metrics.horizontalAdvance(title())) + 1, qCeil(metrics.height()));
    const int gap = image() ? m_spacing : 0;
    // With an icon of 20 by 20, a title of 51 by 18 and a spacing of 6, this gives 51 by 44 with
    // the icon above, and 77 by 20 with it beside.
    if (m_imagePosition == ImagePosition::Above)
        return {std::max(icon.width(), text.width()), icon.height() + gap + text.height()};
    return {icon.width() + gap + text.width(), std::max(icon.height(), text.height())};
}

QSize Button::sizeHint() const {
    return contentSize().grownBy(contentsMargins());
}

QSize Button::minimumSizeHint() const {
    // A layout may squeeze a long title down to twice the touch target's width; the height is not
    // reduced.
    return sizeHint().boundedTo({2 * style::kTouchTarget, QWIDGETSIZE_MAX});
}

// Dimming stands in for a look of its own. One value set for the state, be it a colour or an
// image, turns it off for the whole button. Otherwise a pressed button with a background goes to
// 0.75, and a pressed bare one or a disabled one to 0.4.
qreal Button::contentOpacity() const {
    const ControlState state = !isEnabled() ? ControlState::Disabled : ControlState::Highlighted;
    const bool hasOwnLook = m_titleColors.contains(state) || m_backgroundColors.contains(state) ||
                            m_images.contains(state) || m_backgroundImages.contains(state);
    if (hasOwnLook || (isEnabled() && !isDown()))
        return 1;
    return isDown() && backgroundColor().alpha() > 0 ? 0.75 : 0.4;
}

void Button::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(contentOpacity());
    const QColor background = current(m_backgroundColors, backgroundColor());
    paintBackground(painter, background);
    current(m_backgroundImages).paint(painter, rect(), titleColor());
    paintBorder(painter);
    if (background.alpha() == 255 && titleColor().lightness() > background.lightness())
        painter.setOpacity(1); // A light title stays legible on its faded block.
    paintContent(painter);
    if (style::showsFocus(this)) {
        const qreal radius = cornerRadius() > 0 ? effectiveCornerRadius() : 8;
        // On an opaque block the ring runs 2 pixels inside the edge, and its radius shrinks as
        // much to follow the corner: 10 becomes 8.
        const int inset = background.alpha() == 255 ? 2 : 0;
        style::drawFocusRing(painter, rect().adjusted(inset, inset, -inset, -inset), radius - inset, titleColor());
    }
}

void Button::paintContent(QPainter &painter) const {
    // The padding gives way before the content does.
    const QSize wanted = contentSize();
    QRectF area = contentsRect();
    // Each side gives up half of what is lacking but keeps 4 pixels of the left padding. For
    // content 100 wide in a button 104 wide with padding 8, the area is 88, the squeeze is 4
    // rather than 6, and the area grows to 96. The title is elided for the rest.
    const qreal squeeze = std::clamp((wanted.width() - area.width()) / 2, 0.0, std::max(0.0, area.left() - 4));
    area.adjust(-squeeze, 0, squeeze, 0);

    QRectF content({}, QSizeF(title().isEmpty() ? wanted.width() : std::min<qreal>(wanted.width(), area.width()),
                              wanted.height()));
    content.moveCenter(area.center());
    if (m_contentAlignment & Qt::AlignLeft)
        content.moveLeft(area.left());
    else if (m_contentAlignment & Qt::AlignRight)
        content.moveRight(area.right());

    const Image icon = image();
    if (title().isEmpty()) {
        // An icon alone may spread over the padding, and is scaled down only when it exceeds the
        // whole button.
        const bool isTooLarge = icon.size().width() > width() || icon.size().height() > height();
        (isTooLarge ? icon.fitted(size()) : icon).paintCentered(painter, content, titleColor());
        return;
    }
    // Both start as the whole content and are then cut apart along one axis, so they stay centred
    // on each other along the other. Without an icon the title keeps everything.
    QRectF iconRect = content;
    QRectF textRect = content;
    if (icon && m_imagePosition == ImagePosition::Above) {
        iconRect.setHeight(icon.size().height());
        textRect.setTop(iconRect.bottom() + m_spacing);
    } else if (icon && m_imagePosition == ImagePosition::Leading) {
        iconRect.setWidth(icon.size().width());
        textRect.setLeft(iconRect.right() + m_spacing);
    } else if (icon) {
        iconRect.setLeft(content.right() - icon.size().width());
        textRect.setRight(iconRect.left() - m_spacing);
    }
    icon.paintCentered(painter, iconRect, titleColor());
    painter.setPen(titleColor());
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     QFontMetricsF(font()).elidedText(title(), Qt::ElideRight, textRect.width()));
}

void Button::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return acts at once, whereas Space is left to the base class, which holds the button
        // down until the key is released.
        click();
        break;
    case Qt::Key_Space:
        QAbstractButton::keyPressEvent(event);
        break;
    default:
        event->ignore(); // Arrows and Escape are for the list or screen around the button.
    }
}

void Button::contentChanged() {
    // The spoken name follows the title as long as it is empty or still equals the last title. A
    // name set separately, as for an icon, is kept.
    if (accessibleName() == m_spokenTitle || accessibleName().isEmpty())
        setAccessibleName(title());
    m_spokenTitle = title();
    // The base class reads a single ampersand as the mark of a shortcut key, so "Q&A" is passed on
    // as "Q&&A".
    setText(title().replace(u'&', u"&&"_s));
    updateGeometry();
    update();
}

} // namespace qh
