#pragma once

#include "kit/Style.h"
#include "platform/Text.h"

#include <QWidget>

class QPainterPath;

namespace qh {

/// The background, rounded corners and border that views, buttons and fields have in common.
class Surface {
public:
    /// A corner radius that makes a circle or a capsule at any size.
    static constexpr qreal kRound = 1e6;

    virtual ~Surface() = default;

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    qreal cornerRadius() const { return m_cornerRadius; }
    /// Rounds the background and border, not the children.
    void setCornerRadius(qreal radius);
    QColor borderColor() const { return m_borderColor; }
    qreal borderWidth() const { return m_borderWidth; }
    void setBorder(const QColor &color, qreal width = 1);
    /// Draws hairlines along some edges.
    void setHairlines(Qt::Edges edges, const QColor &color = style::kSeparator);

protected:
    explicit Surface(QWidget *widget) : m_widget(widget) {}

    /// The corner radius at the present size.
    qreal effectiveCornerRadius() const;
    QPainterPath outline() const;
    /// Fills the background in the colour of the present state; a subclass may lay its own shapes there instead.
    virtual void paintBackground(QPainter &painter, const QColor &color) const;
    void paintBorder(QPainter &painter) const;

private:
    QWidget *m_widget;
    QColor m_backgroundColor = style::kClear;
    QColor m_borderColor = style::kClear;
    QColor m_hairlineColor = style::kSeparator;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    Qt::Edges m_hairlines;
};

/// A plain rectangle, clear unless given a colour, and the base of the kit's widgets.
/// Arrange its children with a layout (kit/Layout.h), or by hand in layoutSubviews().
class View : public QWidget, public Surface {
public:
    explicit View(QWidget *parent = nullptr);
    explicit View(const QColor &backgroundColor, QWidget *parent = nullptr);

    /// A rule one pixel thick, for use in a column (horizontal) or a row (vertical).
    static View *separator(Qt::Orientation orientation = Qt::Horizontal, const QColor &color = style::kSeparator);

    /// Asks for layoutSubviews() before the next paint.
    void setNeedsLayout();
    void layoutIfNeeded();

protected:
    /// Called when the size has changed or a layout was asked for.
    virtual void layoutSubviews() {}
    /// Paints the content, over the background and under the border. Antialiasing is on.
    virtual void draw(QPainter &) {}

    /// Gives the view its accessible name, unless somebody has set one explicitly.
    void setSpokenText(const QString &text);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_spokenText;
    bool m_needsLayout = false;
};

/// How opaque any widget is, together with its children.
qreal alpha(const QWidget *widget);
void setAlpha(QWidget *widget, qreal alpha);

} // namespace qh
