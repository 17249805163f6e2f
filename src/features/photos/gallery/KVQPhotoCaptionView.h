#pragma once

#include "kit/Animation.h"
#include "kit/scrolling/ScrollView.h"

#include <QTextLayout>

namespace qh {

/// Lays a caption out and draws it line by line; with a limit of lines, the last one ends with " Show More" when
/// text remains.
class KVQGalleryCaptionContentView : public View {
public:
    explicit KVQGalleryCaptionContentView(QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    void setTextColor(const QColor &color);
    void setFont(const QFont &font);
    /// 0 draws every line.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);

    /// 0 without text.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    int numberOfLinesForWidth(int width) const;
    /// The first `lines` lines, each rounded out to whole points; all of them for 0.
    int minimumHeightForLines(int lines, int width) const;
    /// What the last drawn line shows, for the width: its own text, or a shortened one, and the marker.
    QString lastDrawnLine() const;

protected:
    void draw(QPainter &painter) override;

private:
    struct Line {
        QString text;
        qreal width;
        qreal height;
    };
    QList<Line> laidOut(int width) const;

    QString m_text;
    QColor m_textColor = Qt::black;
    QFont m_font;
    int m_numberOfLines = 0;
};

/// The caption at the bottom of a gallery photo: a few lines while collapsed, the whole text over the photo's height
/// while revealed, and then it scrolls.
class KVQPhotoCaptionView : public ScrollView {
public:
    static constexpr int kInset = 5;

    explicit KVQPhotoCaptionView(QWidget *parent = nullptr);

    KVQGalleryCaptionContentView *captionContentView() const { return m_content; }
    void setText(const QString &text);
    const QString &text() const { return m_content->text(); }
    int minimumNumberOfLines() const { return m_minimumNumberOfLines; }
    void setMinimumNumberOfLines(int lines);
    int minimumHeight() const { return m_minimumHeight; }
    void setMinimumHeight(int height);
    /// The height of so many lines at the content's width, with the insets.
    int minimumHeightForLines(int lines) const;
    int numberOfDisplayableLines() const;
    bool isRevealed() const { return m_revealed; }
    void setRevealed(bool revealed, bool animated = true);

protected:
    void layoutSubviews() override;

private:
    int innerWidth() const { return std::max(0, width() - 2 * kInset); }

    KVQGalleryCaptionContentView *m_content;
    int m_minimumNumberOfLines = 0;
    int m_minimumHeight = 0;
    bool m_revealed = false;
    Animation m_reveal;
};

} // namespace qh
