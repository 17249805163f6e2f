#pragma once

#include <QList>
#include <QRect>
#include <functional>
#include <optional>

namespace qh {

enum class LFDetailLayoutSectionLayout {
    /// A column of full-width cells.
    Rows,
    /// Tiles of their own sizes, wrapped into lines.
    Grid,
};

/// The frames of one section of a detail page.
struct DetailLayoutSection {
    struct Content {
        LFDetailLayoutSectionLayout layout = LFDetailLayoutSectionLayout::Rows;
        /// Absent for a section without a header.
        std::optional<int> headerHeight;
        int numberOfItems = 0;
        std::function<QSize(int item, int availableWidth)> sizeForItem;
    };

    static DetailLayoutSection layOut(const Content &content, int top, int width);

    QRect frame;
    std::optional<QRect> header;
    QList<QRect> items;
};

} // namespace qh
