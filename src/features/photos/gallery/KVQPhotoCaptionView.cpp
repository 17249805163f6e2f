/*
 * Draws a caption either cut to a few lines with a marker for more, or whole and scrollable. The
 * content view breaks the text into lines with laidOut, on which measuring and drawing both rest,
 * so that they agree on where lines end. The scroll view around it holds the insets, keeps the
 * short height and turns from one form to the other in setRevealed. The content keeps the height
 * of the whole caption in both forms; only the number of lines drawn changes.
 */
#include "features/photos/gallery/KVQPhotoCaptionView.h"

#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"

#include <QPainter>
#include <QTextLayout>

namespace qh {
namespace {

const QString kEllipsis = u"…"_s;

} // namespace

KVQGalleryCaptionContentView::KVQGalleryCaptionContentView(QWidget *parent) : View(parent), m_font(style::font(14)) {
    // Lets taps fall through to the caption view around it, which is where the caption controller
    // listens.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KVQGalleryCaptionContentView::setText(const QString &text) {
    m_text = text;
    updateGeometry();
    update();
}

void KVQGalleryCaptionContentView::setTextColor(const QColor &color) {
    m_textColor = color;
    update();
}

void KVQGalleryCaptionContentView::setFont(const QFont &font) {
    m_font = font;
    updateGeometry();
    update();
}

// Needs a repaint but no new geometry, since heightForWidth measures all lines whatever this limit
// is. Zero means no limit.
void KVQGalleryCaptionContentView::setNumberOfLines(int lines) {
    m_numberOfLines = lines;
    update();
}

// Breaks between words, or inside a word that is too long for a line. Empty text or a width of
// zero or less gives no lines, so callers must be ready for an empty list.
QList<KVQGalleryCaptionContentView::Line> KVQGalleryCaptionContentView::laidOut(int width) const {
    QList<Line> lines;
    if (m_text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(m_text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line is read, as it decides how much text the line
        // takes.
        line.setLineWidth(width);
        lines.append({m_text.mid(line.textStart(), line.textLength()), line.naturalTextWidth(), line.height()});
    }
    layout.endLayout();
    return lines;
}

int KVQGalleryCaptionContentView::heightForWidth(int width) const {
    return minimumHeightForLines(0, width);
}

int KVQGalleryCaptionContentView::numberOfLinesForWidth(int width) const {
    return int(laidOut(width).size());
}

int KVQGalleryCaptionContentView::minimumHeightForLines(int count, int width) const {
    const QList<Line> lines = laidOut(width);
    int height = 0;
    for (int index = 0; index < lines.size() && (count == 0 || index < count); ++index)
        height += int(std::ceil(lines[index].height));
    return height;
}

QString KVQGalleryCaptionContentView::lastDrawnLine() const {
    const QList<Line> lines = laidOut(width());
    if (lines.isEmpty())
        return {};
    const int shown = m_numberOfLines == 0 ? int(lines.size()) : std::min(m_numberOfLines, int(lines.size()));
    const Line &last = lines[shown - 1];
    if (shown == lines.size())
        return last.text;
    const QString more = QuillhavenStrings::PhotoCaptionShowMore();
    const QFontMetricsF metrics(m_font);
    const QString own = last.text.trimmed();
    // At a width of 200 with a marker of 60, a last line of 130 keeps all its text and gets the
    // marker without an ellipsis.
    if (metrics.horizontalAdvance(own) + metrics.horizontalAdvance(more) <= width())
        return own + more;
    const qreal room = width() - metrics.horizontalAdvance(kEllipsis) - metrics.horizontalAdvance(more);
    QString cut = own;
    // With an ellipsis of 10 in the same 200, a line of 180 is shortened until it fits in 130. If
    // there is no room at all, the loop ends on empty text and the ellipsis and marker remain.
    while (!cut.isEmpty() && metrics.horizontalAdvance(cut) > room)
        cut = wholeCharacterPrefix(cut, cut.size() - 1);
    return cut + kEllipsis + more;
}

void KVQGalleryCaptionContentView::draw(QPainter &painter) {
    const QList<Line> lines = laidOut(width());
    if (lines.isEmpty())
        return;
    const int shown = m_numberOfLines == 0 ? int(lines.size()) : std::min(m_numberOfLines, int(lines.size()));
    const QFontMetricsF metrics(m_font);
    painter.setFont(m_font);
    qreal y = 0;
    for (int index = 0; index < shown; ++index) {
        const bool isCut = index == shown - 1 && shown < lines.size();
        if (!isCut) {
            painter.setPen(m_textColor);
            painter.drawText(QPointF(0, y + metrics.ascent()), lines[index].text);
        } else {
            // The marker in light grey after the caption's own text.
            const QString line = lastDrawnLine();
            const QString more = QuillhavenStrings::PhotoCaptionShowMore();
            // A cut line always ends with the marker, so taking its length off the end leaves the
            // caption's own part, ellipsis included.
            const QString own = line.left(line.size() - more.size());
            painter.setPen(m_textColor);
            painter.drawText(QPointF(0, y + metrics.ascent()), own);
            painter.setPen(QColor(0xaa, 0xaa, 0xaa));
            painter.drawText(QPointF(metrics.horizontalAdvance(own), y + metrics.ascent()), more);
        }
        y += std::ceil(lines[index].height);
    }
}

KVQPhotoCaptionView::KVQPhotoCaptionView(QWidget *parent) : ScrollView(Qt::Vertical, parent) {
    setObjectName(u"gallery_image"_s);
    setShowsScrollIndicator(false);
    setScrollEnabled(false);
    m_content = new KVQGalleryCaptionContentView(contentView());
    m_content->setFont(style::font(12));
    m_content->setTextColor(Qt::white);
    m_content->setNumberOfLines(m_minimumNumberOfLines);
}

void KVQPhotoCaptionView::setText(const QString &text) {
    m_content->setText(text);
    setNeedsLayout();
}

void KVQPhotoCaptionView::setMinimumNumberOfLines(int lines) {
    if (lines == m_minimumNumberOfLines)
        return;
    m_minimumNumberOfLines = lines;
    // While the whole caption is open the new limit is only stored, and setRevealed applies it on
    // closing.
    if (!m_revealed)
        m_content->setNumberOfLines(lines);
}

void KVQPhotoCaptionView::setMinimumHeight(int height) {
    if (height == m_minimumHeight)
        return;
    m_minimumHeight = height;
    // Grows a short caption at once but does not shrink it here; a smaller height takes effect
    // when the controller next lays out the page.
    if (!m_revealed && height > this->height())
        resize(width(), height);
    setNeedsLayout();
}

// Adds the same two insets that layoutSubviews takes off again, so that the lines asked for fit
// exactly.
int KVQPhotoCaptionView::minimumHeightForLines(int lines) const {
    return m_content->minimumHeightForLines(lines, innerWidth()) + 2 * kInset;
}

// Counts all lines of the caption, not those drawn now, which is how the controller knows whether
// there is more to open.
int KVQPhotoCaptionView::numberOfDisplayableLines() const {
    return m_content->numberOfLinesForWidth(innerWidth());
}

void KVQPhotoCaptionView::layoutSubviews() {
    const int inner = innerWidth();
    const int contentHeight = m_content->heightForWidth(inner);
    const int innerHeight = height() - 2 * kInset;
    // A short caption sits at the bottom of its area.
    const int top = innerHeight > contentHeight ? innerHeight - contentHeight : kInset;
    setContentInset({kInset, top, kInset, kInset});
    setContentSize({inner, contentHeight});
    m_content->setGeometry(0, 0, inner, contentHeight);
    ScrollView::layoutSubviews();
    m_content->update();
}

void KVQPhotoCaptionView::setRevealed(bool revealed, bool animated) {
    if (revealed == m_revealed)
        return;
    m_revealed = revealed;
    // The line limit changes at once, while the height follows in the animation below.
    m_content->setNumberOfLines(revealed ? 0 : m_minimumNumberOfLines);
    setScrollEnabled(revealed);
    scrollToTop(animated);
    QWidget *page = parentWidget();
    if (!page)
        return;
    // Starts from the present geometry, so a turn in mid-animation goes on from where the view
    // stands.
    const QRect from = geometry();
    const int height = revealed ? page->height() : m_minimumHeight;
    const QRect to(from.x(), page->height() - height, from.width(), height);
    m_reveal.start(durationIf(animated, kFadeDuration), [this, from, to](qreal progress) {
        // Position and height move together and keep the bottom edge in place. On a page of 600,
        // opening from 50 is at y 275 with a height of 325 halfway, which still ends at 600.
        setGeometry(QRect(from.x(), qRound(from.y() + (to.y() - from.y()) * progress), from.width(),
                          qRound(from.height() + (to.height() - from.height()) * progress)));
    });
}

} // namespace qh
