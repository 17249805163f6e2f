#pragma once

#include "kit/View.h"
#include "platform/Owner.h"

namespace qh {

/// A row, item or header that its list uses again and again. With a layout, it is as tall as that needs.
class Cell : public View {
public:
    explicit Cell(QWidget *parent = nullptr) : View(parent) {}

    /// Owns callbacks that are meant for what the cell shows now, and drops them when it is reused:
    /// `cell->star->tapped.connect(cell->untilReuse(), ...)`.
    Owner untilReuse() const { return Owner(m_use).onMainThread(); }
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    bool isHighlighted() const { return m_isHighlighted; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return m_isSelected; }
    virtual void setSelected(bool selected);
    /// Lies over the background while the cell is pressed or selected; style::kClear for no feedback.
    void setHighlightColor(const QColor &color);

    /// Where a table's separator starts under this row, if not where the table says.
    void setSeparatorInset(std::optional<int> inset);

protected:
    /// Called as the cell leaves the screen. Reset here whatever not every use sets.
    virtual void prepareForReuse() {}
    void draw(QPainter &painter) override;

private:
    friend class ItemView;
    friend class ReusePool;
    friend class TableView;

    struct Separator {
        QColor color = style::kClear;
        int inset = 0;
        bool isFullWidth = false;
    };

    void recycle();
    /// Names the cell after the texts in it.
    void describe();

    QString m_reuseIdentifier;
    QColor m_highlightColor = style::kHighlight;
    Separator m_separator;
    std::optional<int> m_separatorInset;
    bool m_isHighlighted = false;
    bool m_isSelected = false;
    Lifetime m_use;
};

} // namespace qh
