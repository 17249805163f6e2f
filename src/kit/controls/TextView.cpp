/*
 * Wraps a plain-text editor with a drawn box, drag scrolling, a height that can follow the text,
 * and a say over what the user inserts. Keys, input methods and pasted or dropped text each ask
 * mayInsert() before the base class changes anything; setText() does not ask. The document's size
 * feeds sizeHint(), and each change of it asks the layout to measure again. m_isSettingText keeps
 * edited for changes that did not come from setText().
 */
#include "kit/controls/TextView.h"

#include "kit/controls/TextField.h"
#include "kit/gestures/Gesture.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QtMath>

namespace qh {

namespace {

constexpr int kPadding = 12;

} // namespace

TextView::TextView(const QString &placeholder, QWidget *parent) : QTextEdit(parent), Surface(this) {
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setFrameShape(NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box is painted on the widget itself, behind the viewport, which must not cover it.
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(kPadding);
    setFont(style::font());
    setTextColor(style::kText);
    setBackgroundColor(style::kBackground);
    setPlaceholder(placeholder);

    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_isSettingText)
            edited.notify(text());
    });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });

    auto *pan = m_scrollGesture = new PanGesture(this, Qt::Vertical);
    // Text that fits leaves nothing to scroll, so the gesture does not begin.
    pan->shouldBegin = [this] { return verticalScrollBar()->maximum() > 0; };
    // The hidden scroll bar still holds the offset. The translation is applied to the offset kept
    // here: from 50, a drag of 30 upwards gives 80.
    pan->began.connect(this, [this] { m_scrollAtPress = verticalScrollBar()->value(); });
    pan->moved.connect(
        this, [this, pan] { verticalScrollBar()->setValue(m_scrollAtPress - qRound(pan->translation().y())); });
}

void TextView::setText(const QString &text) {
    // textChanged fires inside setPlainText(), while the flag is set; the flag is restored on
    // return.
    const QScopedValueRollback setting(m_isSettingText, true);
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

void TextView::setPlaceholder(const QString &placeholder) {
    if (accessibleName() == placeholderText())
        setAccessibleName(placeholder);
    setPlaceholderText(placeholder);
}

void TextView::setTextColor(const QColor &color) {
    QPalette colors = textEntryPalette(color);
    // The palette is built anew, which would lose a placeholder colour set earlier.
    if (m_placeholderColor)
        colors.setColor(QPalette::PlaceholderText, *m_placeholderColor);
    setPalette(colors);
}

void TextView::setPlaceholderColor(const QColor &color) {
    m_placeholderColor = color;
    QPalette colors = palette();
    colors.setColor(QPalette::PlaceholderText, color);
    setPalette(colors);
}

void TextView::setGrowsWithText(int fewestLines, int mostLines) {
    m_fewestLines = fewestLines;
    // Zero or less means no upper limit. A limit below the minimum is raised to it: 3 and 2 become
    // 3 and 3.
    m_mostLines = mostLines > 0 ? std::max(fewestLines, mostLines) : 0;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateGeometry();
}

void TextView::setTextInset(int inset) {
    document()->setDocumentMargin(inset);
    updateGeometry();
}

int TextView::heightOfLines(int lines) const {
    // Lines and margins are rounded up separately, so the last line is not cut: three lines of
    // 18.4 with a margin of 12 make 3 * 19 + 24 = 81.
    return lines * qCeil(QFontMetricsF(font()).height()) + 2 * qCeil(document()->documentMargin());
}

QSize TextView::sizeHint() const {
    // Both heights include the document's margins, so they compare directly. Beyond the most lines
    // the height stays put and the text scrolls.
    const int height = std::max(qCeil(document()->size().height()), heightOfLines(m_fewestLines));
    return {200, m_mostLines > 0 ? std::min(height, heightOfLines(m_mostLines)) : height};
}

QSize TextView::minimumSizeHint() const {
    return {60, heightOfLines(m_fewestLines)};
}

bool TextView::event(QEvent *event) {
    // Only the widget's own paint event comes here. The text is painted on the viewport, through
    // the base class's paintEvent(), and so lands on top of the box.
    if (event->type() != QEvent::Paint)
        return QTextEdit::event(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter, backgroundColor());
    paintBorder(painter);
    return true;
}

void TextView::focusInEvent(QFocusEvent *event) {
    QTextEdit::focusInEvent(event);
    if (changesEditing(event))
        beganEditing.notify();
}

void TextView::focusOutEvent(QFocusEvent *event) {
    QTextEdit::focusOutEvent(event);
    if (changesEditing(event))
        endedEditing.notify();
}

bool TextView::mayInsert(const QString &inserted) const {
    // With no callback everything is allowed. The callback gets the length of the selection about
    // to be replaced and the new text, so it can work out the resulting length: 100 characters
    // with 10 selected and 5 typed make 95.
    return !shouldChangeText || shouldChangeText(int(textCursor().selectedText().size()), inserted);
}

void TextView::keyPressEvent(QKeyEvent *event) {
    const QString text = event->text();
    // Return arrives as a carriage return, which is not printable, and is offered to the callback
    // as a newline. Backspace and other control characters are not asked about.
    const bool inserts = !text.isEmpty() && (text.front().isPrint() || text == u"\r"_s);
    // A paste is left to insertFromMimeData(), which knows the text to be inserted.
    const bool pastes = event->matches(QKeySequence::Paste);
    if (inserts && !pastes && !isReadOnly() && !mayInsert(text == u"\r"_s ? u"\n"_s : text)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TextView::inputMethodEvent(QInputMethodEvent *event) {
    // Only committed text is checked; text still being composed passes through.
    if (!event->commitString().isEmpty() && !mayInsert(event->commitString())) {
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void TextView::insertFromMimeData(const QMimeData *source) {
    // A refused paste or drop is dropped whole, not shortened to fit.
    if (source && source->hasText() && !mayInsert(source->text()))
        return;
    QTextEdit::insertFromMimeData(source);
}

} // namespace qh
