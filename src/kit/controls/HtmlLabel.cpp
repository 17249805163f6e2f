/*
 * Shows HTML through a text document, with links to tap or reach by Tab, pictures shrunk to the
 * width and an optional limit of lines. rebuild() parses the HTML, has tidy() prune it and then
 * records where each link starts and ends. layOut() measures the lines for a width and keeps them
 * until the width changes or rebuild() discards them. Sizing, hit testing and drawing depend on
 * those lines, so they have the layout brought up to date first. A tap or key on a link ends in
 * linkTapped with its target.
 */
#include "kit/controls/HtmlLabel.h"

#include "foundation/OutsideValues.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QtMath>

namespace qh {

namespace {

constexpr int kNaturalWidth = 320;
/// Where a picture's format remembers its size before it was shrunk to fit.
constexpr int kFullSize = QTextFormat::UserProperty;

// rebuild() puts the link colour in place of %1. The percent sign in the line height is no
// placeholder, as no digit follows it.
const QString kStyleSheet = uR"(
    a[href] { color: %1; text-decoration: none; }
    p, ul, ol, blockquote { margin-top: 0; margin-bottom: 10px; }
    h1, h2, h3, h4, h5, h6 { margin-top: 14px; margin-bottom: 6px; font-weight: 600; }
    h1 { font-size: x-large; }
    h2 { font-size: large; }
    h3, h4, h5, h6 { font-size: medium; }
    b, strong { font-weight: 600; }
    p, li, div, body { line-height: 115%; }
)"_s;

// Gives a null image for a source that is not a bitmap embedded as base64 after the first comma.
QImage embeddedImage(const QString &source) {
    if (!source.startsWith(u"data:"_s, Qt::CaseInsensitive))
        return {};
    // Only plain bitmaps: a vector picture could refer to files of its own.
    QByteArray bytes = QByteArray::fromBase64(source.section(u',', 1).toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is judged by the bytes, not by the type that the source claims.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    return format == "png" || format == "jpeg" || format == "gif" ? outside::picture(bytes) : QImage();
}

/// Qt resolves entities such as &amp; only in attributes that are in double quotes.
QString withLinksDoubleQuoted(QString html) {
    // Values that contain either kind of quote are left alone, since a double quote inside would
    // end the rewritten value early.
    static const QRegularExpression singleQuoted(uR"((<a\s[^<>]*?href\s*=\s*)'([^'"]*)')"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
    return html.replace(singleQuoted, u"\\1\"\\2\""_s);
}

// Answers requests for resources itself instead of passing them to the base class, which could
// read files. Pictures come from the data in their own address, and other kinds get an empty
// string.
class SealedDocument : public QTextDocument {
    QVariant loadResource(int type, const QUrl &url) override {
        if (type != ImageResource)
            return QString();
        QImage image = embeddedImage(url.toString());
        if (image.isNull()) { // Given no picture at all, Qt would try the name as a path.
            image = QImage(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
        }
        // Once stored under its address, the picture need not be decoded again at the next
        // request.
        addResource(type, url, image);
        return image;
    }
};

struct Fragment {
    int start;
    int end;
    QTextCharFormat format;
};

// Returns a list of its own, so callers can edit the document while they walk through it.
QList<Fragment> fragmentsOf(const QTextDocument &document) {
    QList<Fragment> fragments;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto entry = block.begin(); !entry.atEnd(); ++entry) {
            const QTextFragment fragment = entry.fragment();
            fragments.append({fragment.position(), fragment.position() + fragment.length(), fragment.charFormat()});
        }
    }
    return fragments;
}

QTextCursor spanning(QTextDocument &document, int start, int end) {
    QTextCursor cursor(&document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return cursor;
}

// Scales from the remembered full size, not from the last fitted one, so pictures grow back with
// the label: 600 by 300 becomes 300 by 150 at width 300, and is 600 by 300 again at width 800. It
// relies on tidy() having stored a size that is not empty. Only formats change, so the positions
// of the links still hold.
void fitPictures(QTextDocument &document, int width) {
    for (const Fragment &fragment : fragmentsOf(document)) {
        if (!fragment.format.isImageFormat())
            continue;
        QTextImageFormat format = fragment.format.toImageFormat();
        const QSizeF full = format.property(kFullSize).toSizeF();
        const QSizeF fitted = full * std::min(1.0, width / full.width());
        format.setWidth(fitted.width());
        format.setHeight(fitted.height());
        spanning(document, fragment.start, fragment.end).setCharFormat(format);
    }
}

} // namespace

HtmlLabel::HtmlLabel(QWidget *parent) : View(parent), m_document(std::make_unique<SealedDocument>()) {
    m_document->setUndoRedoEnabled(false);
    m_document->setDocumentMargin(0);
    m_document->setIndentWidth(22);
    m_document->setUseDesignMetrics(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFont(style::font(15));

    // A tap beside the links is left to the row or card around the text.
    auto *tap = new TapGesture(this);
    tap->shouldReceive = [this, tap](const Pointer &) { return linkIndexAt(tap->location()) >= 0; };
    tap->pressedChanged.connect(this, [this, tap](bool pressed) {
        // The place where the touch began decides, so a finger that drifts still means the same
        // link.
        m_pressedLink = pressed ? linkIndexAt(tap->startLocation()) : -1;
        update();
    });
    tap->tapped.connect(this, [this, tap] {
        if (const QString target = linkAt(tap->startLocation()); !target.isEmpty())
            linkTapped.notify(target);
    });
}

HtmlLabel::~HtmlLabel() = default;

void HtmlLabel::setHtml(const QString &html) {
    if (std::exchange(m_html, html) != html)
        rebuild();
}

QString HtmlLabel::plainText() const {
    // Each picture stands in the text as a replacement character, which has no place in spoken
    // text.
    return m_document->toPlainText().remove(QChar::ObjectReplacementCharacter);
}

void HtmlLabel::setTextColor(const QColor &color) {
    m_textColor = color;
    update();
}

void HtmlLabel::setLinkColor(const QColor &color) {
    // The link colour is written into the document while it is parsed, unlike the text colour,
    // which is supplied at each painting.
    if (std::exchange(m_linkColor, color) != color)
        rebuild();
}

void HtmlLabel::setPressedLinkColor(const std::optional<QColor> &color) {
    m_pressedLinkColor = color;
    update();
}

void HtmlLabel::setNumberOfLines(int lines) {
    m_numberOfLines = lines;
    updateGeometry();
    update();
}

void HtmlLabel::rebuild() {
    // The style sheet must be in place before setHtml(), since a later one does not affect text
    // already parsed.
    m_document->setDefaultFont(font());
    m_document->setDefaultStyleSheet(kStyleSheet.arg(m_linkColor.name()));
    m_document->setHtml(u"<body>%1</body>"_s.arg(withLinksDoubleQuoted(m_html)));
    tidy();

    m_links.clear();
    for (const auto &[start, end, format] : fragmentsOf(*m_document)) {
        // A link with a bold word inside comes as several fragments. Adjoining ones with the same
        // target are joined, so 4 to 9 and 9 to 14 make one link from 4 to 14.
        if (!m_links.isEmpty() && m_links.last().end == start && m_links.last().target == format.anchorHref())
            m_links.last().end = end;
        else if (!format.anchorHref().isEmpty())
            m_links.append({format.anchorHref(), start, end});
    }
    m_pressedLink = -1;
    // layOut() works with widths of at least 1, so -1 matches none and forces a new layout.
    m_laidOutWidth = -1;
    setFocusPolicy(m_links.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    setSpokenText(plainText());
    updateGeometry();
    update();
}

/// Drops the pictures that are not to be had, and the blank lines at the end.
void HtmlLabel::tidy() {
    const QList<Fragment> fragments = fragmentsOf(*m_document);
    // Goes from last to first, because removing a picture shifts the positions of everything after
    // it.
    for (auto fragment = fragments.crbegin(); fragment != fragments.crend(); ++fragment) {
        if (!fragment->format.isImageFormat())
            continue;
        QTextImageFormat format = fragment->format.toImageFormat();
        QTextCursor cursor = spanning(*m_document, fragment->start, fragment->end);
        const QSizeF size = embeddedImage(format.name()).size();
        if (size.isEmpty()) {
            cursor.removeSelectedText();
            continue;
        }
        // A width given in the HTML is honoured, and the height follows the picture's own
        // proportions: 400 by 200 with a width of 100 is stored as 100 by 50.
        format.setProperty(kFullSize, format.width() > 0 ? size * (format.width() / size.width()) : size);
        cursor.setCharFormat(format);
    }
    // The count includes the mark that ends the last block, which has to stay. "Hi" and two empty
    // paragraphs count 5, so end is 4, start moves back to 2, and the two breaks between are
    // removed.
    const int end = m_document->characterCount() - 1;
    int start = end;
    while (start > 0 && m_document->characterAt(start - 1).isSpace())
        --start;
    spanning(*m_document, start, end).removeSelectedText();
}

void HtmlLabel::layOut(int width) const {
    width = std::max(1, width - contentsMargins().left() - contentsMargins().right());
    if (std::exchange(m_laidOutWidth, width) == width)
        return;
    // Pictures are fitted before the text is wrapped, as their size decides where lines break and
    // how tall they are.
    fitPictures(*m_document, width);
    m_document->setTextWidth(width);
    m_lines.clear();
    // Even an empty document has one block with a line in it. Leaving that out keeps m_lines
    // empty, and so the height zero.
    for (QTextBlock block = m_document->begin(); block.isValid() && !m_document->isEmpty(); block = block.next()) {
        const QPointF origin = m_document->documentLayout()->blockBoundingRect(block).topLeft();
        const QTextLayout *layout = block.layout();
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            // Lines are measured within their block, and the shift makes those of different blocks
            // comparable.
            const QRectF rect = line.naturalTextRect().translated(origin);
            const int start = block.position() + line.textStart();
            m_lines.append({rect, rect.top() + line.ascent(), start, start + line.textLength()});
        }
    }
}

// The last line that may be shown when there are more than the limit: the third of five for a
// limit of 3. Three lines or fewer are not cut, and a limit of zero means none.
std::optional<HtmlLabel::Line> HtmlLabel::cutLine() const {
    const bool isCut = m_numberOfLines > 0 && m_lines.size() > m_numberOfLines;
    return isCut ? std::optional(m_lines[m_numberOfLines - 1]) : std::nullopt;
}

int HtmlLabel::lineCount(int width) const {
    layOut(width);
    return int(m_lines.size());
}

bool HtmlLabel::isTruncated() const {
    layOut(width());
    return cutLine().has_value();
}

QSize HtmlLabel::sizeHint() const {
    // Before the label has been given a size, the height is worked out for the natural width.
    const int width = testAttribute(Qt::WA_Resized) ? this->width() : kNaturalWidth;
    return {kNaturalWidth, heightForWidth(width)};
}

int HtmlLabel::heightForWidth(int width) const {
    layOut(width);
    if (m_lines.isEmpty())
        return 0;
    qreal bottom = 0;
    // The last line need not be the lowest, as with table cells side by side, so the greatest
    // bottom counts.
    for (const Line &line : cutLine() ? m_lines.first(m_numberOfLines) : m_lines)
        bottom = std::max(bottom, line.rect.bottom());
    if (!cutLine() && !m_document->rootFrame()->childFrames().isEmpty())
        bottom = m_document->size().height(); // A table reaches below its text.
    return qCeil(bottom) + contentsMargins().top() + contentsMargins().bottom();
}

int HtmlLabel::shownLinkCount() const {
    layOut(width());
    const auto cut = cutLine();
    // Links are listed in document order, so the shown ones come first and the count also bounds
    // their indexes. A link that begins on the cut line still counts.
    return int(std::ranges::count_if(m_links, [&](const Link &link) { return !cut || link.start < cut->end; }));
}

int HtmlLabel::linkIndexAt(QPoint point) const {
    // This also lays the document out for the present width, which the hit test below needs.
    const int shown = shownLinkCount();
    // A finger is blunt, so a near miss counts.
    for (const QPoint miss : {QPoint(0, 0), QPoint(0, -5), QPoint(0, 5), QPoint(-6, 0), QPoint(6, 0)}) {
        // The exact point is tried first, so a link right under the finger wins over a near one.
        // Beside the text the result is -1, which lies in no link.
        const int position =
            m_document->documentLayout()->hitTest(point + miss - contentsRect().topLeft(), Qt::ExactHit);
        for (int index = 0; index < shown; ++index) {
            if (position >= m_links[index].start && position < m_links[index].end)
                return index;
        }
    }
    return -1;
}

QString HtmlLabel::linkAt(QPoint point) const {
    const int index = linkIndexAt(point);
    return index >= 0 ? m_links[index].target : QString();
}

void HtmlLabel::draw(QPainter &painter) {
    layOut(width());
    painter.translate(contentsRect().topLeft());
    // Comes before the text is drawn, because it also sets the clipping that hides the lines
    // beyond the limit.
    if (const auto cut = cutLine())
        drawEllipsis(painter, *cut);

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, m_textColor);
    // A pressed link takes precedence over the focused one. The range is checked below because
    // m_focusedLink is kept when a rebuild leaves fewer links.
    const int marked = m_pressedLink >= 0 ? m_pressedLink : m_showsFocusedLink && hasFocus() ? m_focusedLink : -1;
    if (marked >= 0 && marked < m_links.size()) {
        QTextCharFormat mark;
        if (marked == m_pressedLink && m_pressedLinkColor)
            mark.setForeground(*m_pressedLinkColor);
        else
            mark.setBackground(style::faded(m_linkColor, 0.2));
        context.selections.append({spanning(*m_document, m_links[marked].start, m_links[marked].end), mark});
    }
    m_document->documentLayout()->draw(&painter, context);
}

/// Ends the line in an ellipsis, and clips away what that and the limit hide.
void HtmlLabel::drawEllipsis(QPainter &painter, const Line &line) const {
    const QString ellipsis = u"…"_s;
    const qreal room = m_laidOutWidth - QFontMetricsF(font()).horizontalAdvance(ellipsis);
    const QTextBlock block = m_document->findBlock(line.start);
    const QTextLine textLine = block.layout()->lineForTextPosition(line.start - block.position());
    // cursorToX() counts within the block, so this offset brings its results into the document's
    // coordinates.
    const qreal left = line.rect.left() - textLine.naturalTextRect().left();
    int end = line.end;
    const auto endX = [&] { return left + textLine.cursorToX(end - block.position()); };
    // Steps back until the ellipsis fits and does not follow a character that should give way to
    // it. With a width of 300 and an ellipsis of 12, the text must end by 288.
    while (end > line.start && (endX() > room || Label::givesWayToEllipsis(m_document->characterAt(end - 1))))
        --end;

    painter.setPen(m_textColor);
    painter.drawText(QPointF(endX(), line.baseline), ellipsis);
    const QRect lastLine(0, qFloor(line.rect.top()), qRound(endX()), qCeil(line.rect.height()) + 1);
    // Set only after the ellipsis is drawn, which lies to the right of the clipped last line and
    // would be cut off itself.
    painter.setClipRegion(QRegion(0, 0, m_laidOutWidth, lastLine.top()) + lastLine);
}

void HtmlLabel::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        rebuild();
    View::changeEvent(event);
}

void HtmlLabel::focusInEvent(QFocusEvent *event) {
    // A link is marked only when focus arrives by keyboard. Going backwards starts at the last
    // shown link, which is index 2 of three.
    m_showsFocusedLink = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    m_focusedLink = event->reason() == Qt::BacktabFocusReason ? shownLinkCount() - 1 : 0;
    View::focusInEvent(event);
}

void HtmlLabel::keyPressEvent(QKeyEvent *event) {
    // A key that is not accepted goes on to the parent widget.
    event->setAccepted(isActivationKey(event) && m_showsFocusedLink && m_focusedLink >= 0 &&
                       m_focusedLink < shownLinkCount());
    if (event->isAccepted())
        linkTapped.notify(m_links[m_focusedLink].target);
}

bool HtmlLabel::focusNextPrevChild(bool next) {
    // Tab walks through the shown links before it leaves the label: from index 1 of three it goes
    // to 2, and then on to the next widget.
    const int link = m_focusedLink + (next ? 1 : -1);
    if (link < 0 || link >= shownLinkCount())
        return View::focusNextPrevChild(next);
    m_focusedLink = link;
    m_showsFocusedLink = true;
    update();
    return true;
}

} // namespace qh
