#pragma once

#include "kit/Animation.h"
#include "kit/View.h"
#include "platform/Signal.h"

namespace qh {

class Button;

/// A few equally wide choices side by side, one of which is selected: at first, the first.
class SegmentedControl : public View {
public:
    explicit SegmentedControl(const QStringList &titles = {}, QWidget *parent = nullptr);

    /// The user chose another segment; setSelectedIndex() does not count.
    Signal<int> changed;

    void setTitles(const QStringList &titles);
    int numberOfSegments() const { return int(m_segments.size()); }
    /// For its title, image, identifier or enabled state. Null when there is none such.
    Button *segment(int index) const { return m_segments.value(index); }
    /// -1 when nothing is selected.
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index, bool animated = false);
    /// The colours of the marker, of the title on it and of the other titles. The track is the view's background.
    void setColors(const QColor &marker, const QColor &selectedTitle, const QColor &title = style::kText);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter &painter) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int index);
    void styleSegments();

    QList<Button *> m_segments;
    QColor m_markerColor = style::kBackground;
    QColor m_selectedTitleColor = style::kText;
    QColor m_titleColor = style::kText;
    int m_selectedIndex = -1;
    qreal m_markerPosition = 0;
    Animation m_slide;
};

} // namespace qh
