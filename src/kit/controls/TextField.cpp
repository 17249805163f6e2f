/*
 * Draws its own box, leading image and clear button around a line edit that paints only the text.
 * Changes to the text, size, padding or image go through arrange(), which keeps the text margins
 * and the button in step with them. The focus handlers turn focus changes into beganEditing and
 * endedEditing, and use m_showsStart to remember that the caret was moved to the start.
 * changesEditing() and textEntryPalette() also serve TextView.
 */
#include "kit/controls/TextField.h"

#include "kit/controls/Button.h"

#include <QFocusEvent>
#include <QPainter>

namespace qh {

namespace {

constexpr int kClearButtonWidth = 34;

} // namespace

bool changesEditing(const QFocusEvent *event) {
    // Opening a context menu or switching windows sends a focus-out and later a focus-in with
    // these reasons, though the user is still busy with the same text.
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

QPalette textEntryPalette(const QColor &textColor) {
    QPalette palette;
    // A clear base lets the box painted beneath the text show through.
    palette.setColor(QPalette::Base, style::kClear);
    palette.setColor(QPalette::Text, textColor);
    // Must follow the call above, which sets the colour for all groups, the disabled one included.
    palette.setColor(QPalette::Disabled, QPalette::Text, style::faded(textColor, 0.45));
    palette.setColor(QPalette::PlaceholderText, style::kPlaceholder);
    palette.setColor(QPalette::Highlight, style::faded(style::kTint, 0.25));
    palette.setColor(QPalette::HighlightedText, textColor);
    return palette;
}

TextField::TextField(const QString &placeholder, QWidget *parent) : QLineEdit(parent), Surface(this) {
    setFrame(false);
    setFont(style::font());
    setTextColor(style::kText);
    setBackgroundColor(style::kBackground);
    setBorder(style::kSeparator);
    setCornerRadius(10);
    setPlaceholder(placeholder);
    arrange();
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { edited.notify(text); });
    // Fires for typing and setText() alike, while textEdited above fires for the user's changes
    // only. The window's focusWidget() still names this field while the window is inactive, so an
    // edit in progress keeps its caret.
    connect(this, &QLineEdit::textChanged, this, [this] {
        // A text set while nobody edits here is read from its start; setText() alone would show its end.
        if (window()->focusWidget() != this)
            showStart();
        arrange();
    });
    connect(this, &QLineEdit::returnPressed, this, [this] { submitted.notify(); });
}

void TextField::setPlaceholder(const QString &placeholder) {
    // The name follows the placeholder until someone sets a different one. The comparison needs
    // the old placeholder, so it comes before the replacement.
    if (accessibleName() == placeholderText())
        setAccessibleName(placeholder);
    setPlaceholderText(placeholder);
}

void TextField::setTextColor(const QColor &color) {
    setPalette(textEntryPalette(color));
}

void TextField::setSecure(bool secure) {
    setEchoMode(secure ? Password : Normal);
}

void TextField::setPlain() {
    setBackgroundColor(style::kClear);
    setBorder(style::kClear, 0);
    setPadding(0, 0);
}

void TextField::setPadding(int leading, int trailing) {
    m_padding = leading;
    m_trailingPadding = trailing;
    arrange();
}

void TextField::setLeadingImage(const Image &image) {
    m_leadingImage = image;
    arrange();
}

void TextField::setShowsClearButton(bool shows) {
    // Any old button goes first, so repeated calls never leave two.
    delete std::exchange(m_clearButton, nullptr);
    if (shows) {
        m_clearButton = new Button(Image::glyph(u"close-circle"_s, 18), u"Clear text"_s, this);
        m_clearButton->setTitleColor(style::kPlaceholder);
        m_clearButton->setFocusPolicy(Qt::NoFocus);
        m_clearButton->tapped.connect(this, [this] {
            setText({});
            setFocus();
            // setText() does not emit textEdited, so the user's clearing is announced by hand.
            edited.notify(QString());
        });
    }
    arrange();
}

QSize TextField::sizeHint() const {
    return {160, std::max(40, fontMetrics().height() + 12)};
}

QSize TextField::minimumSizeHint() const {
    return {40, fontMetrics().height() + 4};
}

void TextField::arrange() {
    // A 20-wide image with the default padding starts the text at 10 + 24 = 34. The clear button's
    // width replaces the trailing padding rather than adding to it.
    const int leading = m_leadingImage ? qRound(m_leadingImage.size().width()) + 4 : 0;
    setTextMargins(m_padding + leading, 0, m_clearButton ? kClearButtonWidth : m_trailingPadding, 0);
    if (m_clearButton) {
        m_clearButton->setGeometry(width() - kClearButtonWidth, 0, kClearButtonWidth, height());
        m_clearButton->setVisible(!text().isEmpty());
    }
}

void TextField::paintEvent(QPaintEvent *event) {
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintBackground(painter, backgroundColor());
        paintBorder(painter);
        const QRectF imageArea(m_padding, 0, m_leadingImage.size().width(), height());
        m_leadingImage.paintCentered(painter, imageArea, style::kSecondaryText);
    }
    QLineEdit::paintEvent(event);
}

void TextField::resizeEvent(QResizeEvent *event) {
    QLineEdit::resizeEvent(event);
    arrange();
}

void TextField::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    // Focused by the app, it takes typing after the text; a tap puts the caret where it lands, a tab selects it all.
    if (std::exchange(m_showsStart, false) && event->reason() == Qt::OtherFocusReason)
        end(false);
    if (changesEditing(event))
        beganEditing.notify();
}

void TextField::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    // Skipped when a menu opens, since moving the caret would drop the selection that the menu's
    // Copy acts on.
    if (changesEditing(event)) {
        // Left for another field, it is read from its start again, as a text given to it is.
        showStart();
        endedEditing.notify();
    }
}

void TextField::showStart() {
    setCursorPosition(0);
    m_showsStart = true;
}

} // namespace qh
