#include "detail/layout/DetailLayoutSection.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

DetailLayoutSection layOut(LFDetailLayoutSectionLayout layout, std::optional<int> header, const QList<QSize> &sizes) {
    return DetailLayoutSection::layOut({layout, header, int(sizes.size()), [&](int item, int) { return sizes[item]; }},
                                       100, 320);
}

TEST(DetailLayout, RowsFillTheWidthBelowTheirHeader) {
    const auto section = layOut(LFDetailLayoutSectionLayout::Rows, 40, {{10, 30}, {900, 50}});
    EXPECT_EQ(section.header, QRect(0, 100, 320, 40));
    EXPECT_EQ(section.items, QList({QRect(0, 140, 320, 30), QRect(0, 170, 320, 50)}));
    EXPECT_EQ(section.frame, QRect(0, 100, 320, 120));
}

TEST(DetailLayout, TilesWrapAtTheMarginAndClearTheTallestOfTheirLine) {
    const auto section = layOut(LFDetailLayoutSectionLayout::Grid, {}, {{100, 60}, {100, 30}, {100, 30}, {180, 30}});
    EXPECT_EQ(section.items, QList({QRect(18, 118, 100, 60), QRect(122, 118, 100, 30), QRect(18, 182, 100, 30),
                                    QRect(122, 182, 180, 30)}));
    EXPECT_EQ(section.frame.height(), 18 + 60 + 4 + 30 + 24);
}

} // namespace
} // namespace qh
