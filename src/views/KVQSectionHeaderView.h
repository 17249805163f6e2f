#pragma once

#include "kit/scrolling/Cell.h"

#include <QMarginsF>

namespace qh {

class Label;

/// The band over a section of a list, in the theme's colours.
class KVQSectionHeaderView : public Cell {
public:
    static constexpr int kHeight = 30;

    explicit KVQSectionHeaderView(const QString &title = {}, QWidget *parent = nullptr);

    Label *titleLabel() const { return m_titleLabel; }
    void setSectionTitle(const QString &title);
    /// A colour of its own, in place of the theme's.
    void setGradientWithColor(const QColor &color);
    /// Where the title stands within the band, in place of the margins at its sides.
    void setTitleInsets(const QMarginsF &insets);

    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter &painter) override;

private:
    Label *m_titleLabel;
    std::optional<QColor> m_color;
    std::optional<QMarginsF> m_insets;
};

/// A section's title on a flat band of the theme's colour, with no gradient.
class KVQSectionTitleExtendedLabel : public KVQSectionHeaderView {
public:
    using KVQSectionHeaderView::KVQSectionHeaderView;

protected:
    void draw(QPainter &painter) override;
};

} // namespace qh
