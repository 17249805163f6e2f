#include "kit/controls/Label.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

namespace qh {

namespace {

constexpr int kUnboundedWidth = 100'000;
/// No window is this wide, so neither is any line in it.
constexpr int kWidestLine = 8'192;
/// How much of a long text is measured first for its width: in most scripts, enough to be wider than any line.
constexpr qsizetype kMeasuredText = 2'000;
/// How often a run too long for a line may break: its lines end at most this many characters short of the edge.
constexpr qsizetype kBreakInterval = 4;
const QChar kZeroWidthSpace(0x200b);

/// Whether a break may go before the character at `index` without splitting what is drawn as one.
bool isGraphemeStart(const QString &text, qsizetype index) {
    const QChar character = text[index];
    return !character.isLowSurrogate() && !character.isMark() && character != QChar(0x200d) &&
           text[index - 1] != QChar(0x200d);
}

int horizontal(const QMargins &margins) {
    return margins.left() + margins.right();
}

qreal alignedLeft(const QRectF &rect, qreal width, Qt::Alignment alignment) {
    const qreal slack = std::max(0.0, rect.width() - width);
    return rect.left() + (alignment & Qt::AlignRight ? slack : alignment & Qt::AlignHCenter ? slack / 2 : 0);
}

/// A text that ends in an ellipsis, with the characters that give way to it taken away before it.
QString withOneEllipsis(const QString &text) {
    if (!text.endsWith(u'…'))
        return text;
    qsizetype end = text.size() - 1;
    while (end > 0 && Label::givesWayToEllipsis(text[end - 1]))
        --end;
    return text.left(end) + u'…';
}

} // namespace

Label::Label(QWidget *parent) : View(parent) {
    setFont(style::font());
    setNumberOfLines(1);
}

Label::Label(const QString &text, const QFont &font, const QColor &color, int numberOfLines) : m_textColor(color) {
    setFont(font);
    setNumberOfLines(numberOfLines);
    setText(text);
}

void Label::setText(const QString &text, const QList<QTextLayout::FormatRange> &formats) {
    if (text == m_text && formats == m_formats)
        return;
    m_text = text;
    m_formats = formats;
    setSpokenText(text);
    textChanged();
}

void Label::setTextColor(const QColor &color) {
    if (std::exchange(m_textColor, color) != color)
        update();
}

void Label::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void Label::setNumberOfLines(int lines) {
    m_numberOfLines = lines;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(lines != 1);
    if (policy.verticalPolicy() == QSizePolicy::Preferred || policy.verticalPolicy() == QSizePolicy::Minimum)
        policy.setVerticalPolicy(lines == 1 ? QSizePolicy::Minimum : QSizePolicy::Preferred);
    setSizePolicy(policy);
    textChanged();
}

void Label::setLineSpacing(int spacing) {
    m_lineSpacing = spacing;
    textChanged();
}

void Label::setElideMode(Qt::TextElideMode mode) {
    m_elideMode = mode;
    update();
}

void Label::setMinimumScaleFactor(qreal factor) {
    m_minimumScaleFactor = std::clamp(factor, 0.1, 1.0);
    update();
}

int Label::lineHeight() const {
    return qCeil(QFontMetricsF(font()).height());
}

int Label::lineCount(int width) const {
    return linesFor(width - horizontal(contentsMargins())).count;
}

int Label::usedWidth(int width) const {
    const int margins = horizontal(contentsMargins());
    return std::min(width, qCeil(linesFor(width - margins).widest) + margins);
}

bool Label::isTruncated() const {
    return linesFor(contentsRect().width()).isTruncated;
}

QSize Label::sizeHint() const {
    if (m_text.isEmpty())
        return {0, 0};
    const int width = naturalWidth() + horizontal(contentsMargins());
    // No layout gives a text wider than any line the room to stand unbroken, so its height there is only a paragraph's
    // line each, not worth a layout of its own.
    if (m_isWiderThanAnyLine)
        return {width, heightOfLines(paragraphCount())};
    return {width, heightForWidth(width)};
}

QSize Label::minimumSizeHint() const {
    return {0, heightOfLines(m_text.isEmpty() ? 0 : 1)};
}

int Label::heightForWidth(int width) const {
    // A label given a narrower maximum breaks its lines there, however wide its place.
    width = std::min(width, maximumWidth());
    return heightOfLines(m_text.isEmpty() ? 0 : m_numberOfLines == 1 ? 1 : lineCount(width));
}

int Label::heightOfLines(int count) const {
    const QMargins margins = contentsMargins();
    return count == 0 ? 0 : count * (lineHeight() + m_lineSpacing) - m_lineSpacing + margins.top() + margins.bottom();
}

int Label::naturalWidth() const {
    if (m_naturalWidth >= 0)
        return m_naturalWidth;
    // Shaping is what a long text costs, so its width is first taken from its beginning: once that is wider than any
    // line can be, the rest changes nothing that a layout does with the label.
    if (m_text.size() > kMeasuredText) {
        const qreal begun = breakLines(kUnboundedWidth, kMeasuredText).widest;
        if ((m_isWiderThanAnyLine = begun >= kWidestLine))
            return m_naturalWidth = qCeil(begun);
    }
    return m_naturalWidth = qCeil(linesFor(kUnboundedWidth).widest);
}

int Label::paragraphCount() const {
    const qsizetype length = std::min(m_text.size(), kLongestLaidOutText);
    int count = 1;
    for (qsizetype index = 0; index + 1 < length; ++index)
        count += m_text[index] == u'\n';
    return m_numberOfLines > 0 ? std::min(count, m_numberOfLines) : count;
}

const Label::Lines &Label::linesFor(int textWidth) const {
    textWidth = std::max(1, textWidth);
    // Text that fitted with room to spare breaks alike at any width that still holds it.
    for (const Lines *lines : {&m_lines, &m_unbroken}) {
        if (lines->width == textWidth || (lines->width > textWidth && lines->widest <= textWidth))
            return *lines;
    }
    Lines &kept = textWidth == kUnboundedWidth ? m_unbroken : m_lines;
    return kept = breakLines(textWidth);
}

QString Label::textToLayOut(const QString &text, bool isSingleLine, QList<QTextLayout::FormatRange> *formats,
                            qsizetype longest) {
    qsizetype length = text.size();
    if (length > longest) {
        length = longest;
        while (length > 1 && !isGraphemeStart(text, length))
            --length;
    }
    const auto isBreak = [](QChar character) {
        return character.isSpace() || character == kZeroWidthSpace || character == u'\r';
    };
    QString laidOut;
    laidOut.reserve(length + length / kBreakInterval + 1);
    // Where a break was added, by the index of the character after it.
    QList<qsizetype> added;
    // Within a run too long for any line, the characters since its start; otherwise none.
    std::optional<qsizetype> longRun;
    for (qsizetype index = 0; index < length; ++index) {
        QChar character = text[index];
        if (isBreak(character)) {
            longRun.reset();
        } else if (!longRun && (index == 0 || isBreak(text[index - 1]))) {
            qsizetype end = index;
            while (end < length && !isBreak(text[end]))
                ++end;
            if (end - index > kLongestUnbrokenRun)
                longRun = 0;
        } else if (longRun && ++*longRun >= kBreakInterval && isGraphemeStart(text, index)) {
            laidOut.append(kZeroWidthSpace);
            added.append(index);
            longRun = 0;
        }
        if (character == u'\r')
            character = kZeroWidthSpace;
        else if (character == u'\n')
            character = isSingleLine ? QChar(u' ') : QChar::LineSeparator;
        laidOut.append(character);
    }
    if (length < text.size())
        laidOut.append(u'…');
    if (formats) {
        const auto moved = [&](qsizetype position, bool isStart) {
            const auto end = isStart ? std::upper_bound(added.begin(), added.end(), position)
                                     : std::lower_bound(added.begin(), added.end(), position);
            return int(std::min(position, length) + (end - added.begin()));
        };
        QList<QTextLayout::FormatRange> kept;
        for (QTextLayout::FormatRange format : std::as_const(*formats)) {
            if (format.start >= length)
                continue;
            const int start = moved(format.start, true);
            format.length = moved(qsizetype(format.start) + format.length, false) - start;
            format.start = start;
            kept.append(format);
        }
        *formats = kept;
    }
    return laidOut;
}

Label::Lines Label::breakLines(int textWidth, qsizetype longest) const {
    Lines lines{.width = textWidth};
    QList<QTextLayout::FormatRange> formats = m_formats;
    const QString text = textToLayOut(m_text, m_numberOfLines == 1, &formats, longest);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    lines.layout = std::make_shared<QTextLayout>(text, font());
    lines.layout->setTextOption(option);
    lines.layout->setFormats(formats);
    lines.layout->setCacheEnabled(true);
    int covered = 0;
    lines.layout->beginLayout();
    while (covered < text.size() && (m_numberOfLines <= 0 || lines.count < m_numberOfLines)) {
        QTextLine line = lines.layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(textWidth);
        lines.widest = std::max(lines.widest, line.naturalTextWidth());
        covered = line.textStart() + line.textLength();
        ++lines.count;
    }
    lines.layout->endLayout();
    lines.isTruncated = covered < text.size() || m_text.size() > kLongestLaidOutText;
    lines.formats = std::move(formats);
    return lines;
}

void Label::draw(QPainter &painter) {
    if (m_text.isEmpty())
        return;
    QRectF area = contentsRect();
    if (m_numberOfLines == 1 && m_minimumScaleFactor < 1 && naturalWidth() > area.width()) {
        const qreal scale = std::max(m_minimumScaleFactor, area.width() / naturalWidth());
        painter.scale(scale, scale);
        area = QRectF(area.topLeft() / scale, area.size() / scale + QSizeF(1, 0));
    }
    const Lines &lines = linesFor(int(area.width()));
    const int step = lineHeight() + m_lineSpacing;
    const int shown = std::clamp((int(area.height()) + m_lineSpacing + step / 4) / step, 1, std::max(1, lines.count));
    const qreal slack = area.height() - (shown * step - m_lineSpacing);
    qreal top = area.top() + (m_alignment & Qt::AlignTop ? 0 : m_alignment & Qt::AlignBottom ? slack : slack / 2);
    const qreal ascent = QFontMetricsF(font()).ascent();

    painter.setPen(isEnabled() ? m_textColor : style::faded(m_textColor, 0.45));
    for (int index = 0; index < shown; ++index, top += step) {
        // A line's glyphs may reach a little beyond its own height.
        if (m_numberOfLines != 1 && (top + 2 * step < m_painted.top() || top - step > m_painted.bottom()))
            continue;
        const QTextLine line = lines.layout->lineAt(index);
        const qreal baseline = std::round(top + ascent);
        if (index == shown - 1 && (lines.isTruncated || shown < lines.count))
            drawElided(painter, lines.layout->text().mid(line.textStart()), lines.formats, line.textStart(), area,
                       baseline);
        else
            line.draw(&painter, {alignedLeft(area, line.naturalTextWidth(), m_alignment), baseline - line.ascent()});
    }
}

bool Label::givesWayToEllipsis(QChar character) {
    return character.isSpace() || character == u'.' || character == u'…';
}

void Label::drawElided(QPainter &painter, QString text, QList<QTextLayout::FormatRange> formats, int start,
                       const QRectF &area, qreal baseline) const {
    if (const auto end = text.indexOf(QChar::LineSeparator); end >= 0)
        text = text.left(end) + u'…';
    for (auto &format : formats) {
        const int end = format.start + format.length - start;
        format.start = std::max(0, format.start - start);
        format.length = std::max(0, end - format.start);
    }
    // Formats can widen the text beyond what the plain font measures, so cut until it fits.
    const auto mode = m_numberOfLines == 1 ? m_elideMode : Qt::ElideRight;
    for (qreal room = area.width();; room -= 4) {
        QTextLayout layout(withOneEllipsis(QFontMetricsF(font()).elidedText(text, mode, room)), font());
        layout.setTextOption(QTextOption(Qt::AlignLeft | Qt::AlignAbsolute));
        layout.setFormats(formats);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(kUnboundedWidth);
        layout.endLayout();
        if (line.naturalTextWidth() <= area.width() || room <= 0 || mode == Qt::ElideNone) {
            line.draw(&painter, {alignedLeft(area, line.naturalTextWidth(), m_alignment), baseline - line.ascent()});
            return;
        }
    }
}

void Label::paintEvent(QPaintEvent *event) {
    m_painted = event->rect();
    View::paintEvent(event);
}

void Label::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        textChanged();
    View::changeEvent(event);
}

void Label::textChanged() {
    m_lines = {};
    m_unbroken = {};
    m_naturalWidth = -1;
    m_isWiderThanAnyLine = false;
    updateGeometry();
    update();
}

} // namespace qh
