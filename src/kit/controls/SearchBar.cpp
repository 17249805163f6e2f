#include "kit/controls/SearchBar.h"

#include "kit/Layout.h"

#include <QKeyEvent>
#include <QPainter>

namespace qh {

namespace {

/// The least contrasts at which text reads easily, and an icon is made out, on what lies behind them.
constexpr qreal kTextContrast = 4.5;
constexpr qreal kIconContrast = 3;

} // namespace

SearchBar::SearchBar(const QString &placeholder, QWidget *parent)
    : View(style::kBackground, parent), m_field(new TextField(placeholder)), m_cancelButton(new Button(u"Cancel"_s)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_field->setBackgroundColor(style::kFill);
    m_field->setBorder(style::kClear, 0);
    m_field->setLeadingImage(Image::glyph(u"magnify"_s, 20));
    m_field->setShowsClearButton(true);
    m_field->setFixedHeight(36);
    m_cancelButton->setFont(style::font());
    m_cancelButton->setContentsMargins(12, 8, 0, 8);
    // Were a press on it to move the focus, the button would be gone before the release.
    m_cancelButton->setFocusProxy(m_field);
    m_cancelButton->setFocusPolicy(Qt::ClickFocus);
    row({grow(m_field), m_cancelButton}).margins(style::kMargin, 0).into(this);
    updateCancelButton();

    m_field->beganEditing.connect(this, [this] {
        updateCancelButton();
        beganEditing.notify();
    });
    m_field->endedEditing.connect(this, [this] {
        updateCancelButton();
        endedEditing.notify();
    });
    m_field->edited.connect(this, [this](const QString &text) { textChanged.notify(text); });
    m_field->submitted.connect(this, [this] { searched.notify(text()); });
    connect(m_field, &QLineEdit::textChanged, this, [this] { updateCancelButton(); });
    m_cancelButton->tapped.connect(this, [this] { cancel(); });
}

void SearchBar::setShowsCancelButton(CancelButton when) {
    m_showsCancelButton = when;
    updateCancelButton();
}

void SearchBar::setStripColor(const QColor &color) {
    setBackgroundColor(color);
    // A translucent strip lets a light page through, as the quiet fill lets the strip through.
    const QColor strip = style::mixed(style::kBackground, QColor(color.rgb()), color.alphaF());
    const QColor quietField = style::mixed(strip, QColor(style::kFill.rgb()), style::kFill.alphaF());
    const bool readsOnQuietFill =
        style::contrastRatio(m_field->palette().color(QPalette::Text), quietField) >= kTextContrast &&
        style::contrastRatio(style::kSecondaryText, quietField) >= kIconContrast;
    m_field->setBackgroundColor(readsOnQuietFill ? style::kFill : kLightFieldColor);
}

void SearchBar::setBackgroundImage(const Image &image) {
    m_backgroundImage = image;
    update();
}

void SearchBar::draw(QPainter &painter) {
    if (m_backgroundImage)
        painter.fillRect(rect(), QBrush(m_backgroundImage.toImage(devicePixelRatioF())));
}

void SearchBar::keyPressEvent(QKeyEvent *event) {
    // Return has done its work in the field, which passes it on all the same.
    const bool isEscape = event->key() == Qt::Key_Escape;
    event->setAccepted(isEscape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
    if (isEscape)
        cancel();
}

void SearchBar::cancel() {
    setText({});
    endEditing();
    cancelled.notify();
}

void SearchBar::updateCancelButton() {
    m_cancelButton->setVisible(m_showsCancelButton == CancelButton::Always ||
                               (m_showsCancelButton == CancelButton::WhileSearching && isSearching()));
}

} // namespace qh
