#pragma once

#include "kit/View.h"
#include "platform/Signal.h"

#include <memory>
#include <optional>

class QTextDocument;

namespace qh {

/// Text from HTML, with links and a line limit. The HTML may come from anyone: it loads nothing, from disk or network,
/// and shows only pictures that it carries within itself.
class HtmlLabel : public View {
public:
    explicit HtmlLabel(QWidget *parent = nullptr);
    ~HtmlLabel() override;

    /// The link's target, as the HTML spells it.
    Signal<QString> linkTapped;

    QString html() const { return m_html; }
    void setHtml(const QString &html);
    QString plainText() const;
    void setTextColor(const QColor &color);
    void setLinkColor(const QColor &color);
    /// Where set, a pressed link is drawn in this colour instead of being marked behind.
    void setPressedLinkColor(const std::optional<QColor> &color);
    int numberOfLines() const { return m_numberOfLines; }
    /// Zero, as at first, means as many as it takes.
    void setNumberOfLines(int lines);

    /// The lines of the whole text at a width, whatever the limit.
    int lineCount(int width) const;
    bool isTruncated() const;
    /// The target of the link at a point; empty when there is none.
    QString linkAt(QPoint point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }
    int heightForWidth(int width) const override;

protected:
    void draw(QPainter &painter) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Link {
        QString target;
        int start;
        int end;
    };

    struct Line {
        QRectF rect;
        qreal baseline;
        int start;
        int end;
    };

    void rebuild();
    void tidy();
    void layOut(int width) const;
    /// The last line shown, when there is more after it.
    std::optional<Line> cutLine() const;
    int shownLinkCount() const;
    int linkIndexAt(QPoint point) const;
    void drawEllipsis(QPainter &painter, const Line &line) const;

    std::unique_ptr<QTextDocument> m_document;
    QString m_html;
    QList<Link> m_links;
    mutable QList<Line> m_lines;
    mutable int m_laidOutWidth = -1;
    QColor m_textColor = style::kText;
    QColor m_linkColor = style::kTint;
    std::optional<QColor> m_pressedLinkColor;
    int m_numberOfLines = 0;
    int m_pressedLink = -1;
    int m_focusedLink = 0;
    bool m_showsFocusedLink = false;
};

} // namespace qh
