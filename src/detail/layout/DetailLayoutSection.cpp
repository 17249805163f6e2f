/*
 * Computes the frames of one section, either as a column of rows or as wrapped tiles, below an
 * optional header. Both ways of placing share one signature: they append item frames and return
 * the bottom, from which layOut derives the section's height. Nothing is kept between calls, so
 * the caller passes each section the place where the one before it ended.
 */
#include "detail/layout/DetailLayoutSection.h"

#include <algorithm>

namespace qh {
namespace {

constexpr int kGridSideMargin = 18;
constexpr int kGridTopMargin = 18;
constexpr int kGridBottomMargin = 24;
constexpr int kTileGap = 4;

// Each of these answers where the section ends.

int placeRows(const DetailLayoutSection::Content &content, int top, int width, QList<QRect> &frames) {
    for (int item = 0; item < content.numberOfItems; ++item) {
        const int height = content.sizeForItem(item, width).height();
        frames.append({0, top, width, height});
        top += height;
    }
    return top;
}

int placeTiles(const DetailLayoutSection::Content &content, int top, int width, QList<QRect> &frames) {
    QPoint corner(kGridSideMargin, top + kGridTopMargin);
    int nextLine = corner.y();
    for (int item = 0; item < content.numberOfItems; ++item) {
        const QSize size = content.sizeForItem(item, width - 2 * kGridSideMargin);
        // At width 320, tiles of 140 by 100 start at x 18 and 162. The second just fits, as 162 +
        // 140 + 18 is 320; the third would start at 306 and wraps.
        if (corner.x() + size.width() + kGridSideMargin > width)
            corner = {kGridSideMargin, nextLine};
        frames.append({corner, size});
        // The tallest tile so far decides where the next line starts, so that lower neighbours
        // don't pull it up.
        nextLine = std::max(nextLine, corner.y() + size.height() + kTileGap);
        corner.rx() += size.width() + kTileGap;
    }
    // The gap after the last line gives way to the bottom margin.
    return nextLine - kTileGap + kGridBottomMargin;
}

} // namespace

DetailLayoutSection DetailLayoutSection::layOut(const Content &content, int top, int width) {
    DetailLayoutSection section;
    if (content.headerHeight)
        section.header = QRect(0, top, width, *content.headerHeight);
    const auto place = content.layout == LFDetailLayoutSectionLayout::Rows ? placeRows : placeTiles;
    const int bottom = place(content, top + content.headerHeight.value_or(0), width, section.items);
    section.frame = {0, top, width, bottom - top};
    return section;
}

} // namespace qh
