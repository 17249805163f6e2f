#pragma once

#include "kit/View.h"

#include <QTextLayout>

#include <memory>

namespace qh {

/// Plain text, never markup. It keeps to one line unless told otherwise, and ends in an ellipsis when cut.
/// An empty label takes no room. Pad it with setContentsMargins().
class Label : public View {
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &text, const QFont &font = style::font(), const QColor &color = style::kText,
                   int numberOfLines = 1);

    QString text() const { return m_text; }
    /// The formats give stretches of the text another font or colour.
    void setText(const QString &text, const QList<QTextLayout::FormatRange> &formats = {});
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    Qt::Alignment alignment() const { return m_alignment; }
    /// Left and vertically centred, unless given.
    void setAlignment(Qt::Alignment alignment);
    int numberOfLines() const { return m_numberOfLines; }
    /// Zero means as many as it takes.
    void setNumberOfLines(int lines);
    /// Extra room between lines.
    void setLineSpacing(int spacing);
    /// Where a single line is cut.
    void setElideMode(Qt::TextElideMode mode);
    /// Lets a single line shrink to this fraction of its size before it is cut.
    void setMinimumScaleFactor(qreal factor);

    int lineHeight() const;
    /// The lines shown at a width.
    int lineCount(int width) const;
    /// The width that the text takes when broken to fit a width: at most that, less when even its longest line is
    /// shorter.
    int usedWidth(int width) const;
    /// Whether some text is cut off at the present width.
    bool isTruncated() const;

    /// What is handed to the text layout for a text, whatever its length: at most its first `longest` characters,
    /// then an ellipsis, with a place to break at every few characters of a run too long for any line, since Qt's
    /// breaking costs the square of a word's length. The formats are moved along with the characters.
    static QString textToLayOut(const QString &text, bool isSingleLine, QList<QTextLayout::FormatRange> *formats = {},
                                qsizetype longest = kLongestLaidOutText);
    /// Whether a character gives way to an ellipsis that follows it: a blank, or a dot or ellipsis, which with it
    /// would read as four dots.
    static bool givesWayToEllipsis(QChar character);
    /// The most characters of a text that are laid out.
    static constexpr qsizetype kLongestLaidOutText = 5'000;
    /// A run longer than this without a place to break is given one at every few characters.
    static constexpr qsizetype kLongestUnbrokenRun = 160;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void draw(QPainter &painter) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    /// The text broken into lines for one width. Each has a layout of its own, since breaking it again shapes the text
    /// anew.
    struct Lines {
        int width = -1;
        std::shared_ptr<QTextLayout> layout;
        int count = 0;
        qreal widest = 0;
        bool isTruncated = false;
        /// The label's formats, placed on the text as it was laid out.
        QList<QTextLayout::FormatRange> formats;
    };

    const Lines &linesFor(int textWidth) const;
    Lines breakLines(int textWidth, qsizetype longest = kLongestLaidOutText) const;
    int naturalWidth() const;
    /// The lines that the text takes where nothing has to break.
    int paragraphCount() const;
    int heightOfLines(int count) const;
    void drawElided(QPainter &painter, QString text, QList<QTextLayout::FormatRange> formats, int start,
                    const QRectF &area, qreal baseline) const;
    void textChanged();

    QString m_text;
    QList<QTextLayout::FormatRange> m_formats;
    QColor m_textColor = style::kText;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    int m_numberOfLines = 1;
    int m_lineSpacing = 0;
    qreal m_minimumScaleFactor = 1;
    /// At the last width asked for, and unbounded: a wrapping text is asked for both, for its size and for its height.
    mutable Lines m_lines;
    mutable Lines m_unbroken;
    mutable int m_naturalWidth = -1;
    /// Whether the natural width was taken from the text's beginning alone, as that was already wider than any line.
    mutable bool m_isWiderThanAnyLine = false;
    /// What the paint under way covers: lines outside it are not drawn.
    QRect m_painted;
};

} // namespace qh
