/*
 * Checks that the height of an animated row is kept in its view model and not in the cell that
 * shows it. One helper measures a row with a throwaway cell and the other puts a configured cell
 * on screen and counts its resize requests. A test taps or presses the shown cell, then measures
 * the same row with a fresh cell; the two can agree only if the new height went through the shared
 * row.
 */
#include "detail/sections/animated/LFAnimatedCellView.h"
#include "detail/sections/animated/LFAnimatedSectionViewModel.h"
#include "support/kit/ScreenTest.h"

#include <QTest>

namespace qh {
namespace {

class AnimatedSection : public test::ScreenTest {
protected:
    /// The height that a page would measure the row at.
    template <class CellView>
    int measured(const LFDetailCellViewModelPtr &row) {
        CellView sizing;
        return sizing.measure(row, {}, 320).height();
    }

    template <class CellView>
    CellView *show(const LFDetailCellViewModelPtr &row) {
        auto *cell = new CellView;
        cell->configure(row, {}, 320);
        cell->needsResize.connect(cell, [this] { ++resizes; });
        showView(cell);
        return cell;
    }

    const std::shared_ptr<LFAnimatedSectionViewModel> section =
        std::make_shared<LFAnimatedSectionViewModel>(DetailSubject(nullptr, u"activities"_s, u"a"_s));
    int resizes = 0;
};

TEST_F(AnimatedSection, KeepsItsTwoRowsAndHasACellForEachKind) {
    const LFDetailCellViewModels first = section->loadData()();
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0]->uniqueIdentifier(), "autolayout-animation");
    EXPECT_EQ(first[1]->typeName(), LFanimatedResizeMaskCellViewModel::kTypeName);
    // Written through a row of the first load and read back through the second. The lists compare
    // shared pointers, so they are equal only if loading again hands out the same row objects,
    // height included.
    std::static_pointer_cast<LFAnimatedCellViewModel>(first[0])->height = 188;
    const LFDetailCellViewModels second = section->loadData()();
    EXPECT_EQ(second, first);
    EXPECT_EQ(std::static_pointer_cast<LFAnimatedCellViewModel>(second[0])->height, 188);
    EXPECT_EQ(section->name(), "Animation Test");

    LFDetailReusableViewTypeMap map;
    section->registerCells(map);
    for (const QString &type : {LFAnimatedCellViewModel::kTypeName, LFAnimatedAutolayoutCellViewModel::kTypeName,
                                LFanimatedResizeMaskCellViewModel::kTypeName})
        EXPECT_TRUE(map.factories().contains(type)) << type.toStdString();
}

TEST_F(AnimatedSection, ExpandThenCollapseReturnsARowToItsHeightHoweverItIsMeasured) {
    const auto byLayout = std::make_shared<LFAnimatedAutolayoutCellViewModel>(u"autolayout-animation"_s);
    const auto byAnswer = std::make_shared<LFanimatedResizeMaskCellViewModel>(u"resizemask-animation"_s);
    EXPECT_EQ(measured<LFAnimatedAutolayoutCellView>(byLayout), 100);
    EXPECT_EQ(measured<LFAnimatedResizeMaskCellView>(byAnswer), 100);

    show<LFAnimatedAutolayoutCellView>(byLayout);
    tap(u"Expand"_s);
    EXPECT_EQ(byLayout->height, 144);
    EXPECT_EQ(measured<LFAnimatedAutolayoutCellView>(byLayout), 144);
    tap(u"Collapse"_s);
    EXPECT_EQ(measured<LFAnimatedAutolayoutCellView>(byLayout), 100);

    show<LFAnimatedResizeMaskCellView>(byAnswer);
    tap(u"Expand"_s);
    EXPECT_EQ(measured<LFAnimatedResizeMaskCellView>(byAnswer), 144);
    // The counter belongs to the fixture and adds up over both cells: expand and collapse on the
    // first, expand on the second.
    EXPECT_EQ(resizes, 3);
}

TEST_F(AnimatedSection, EachLongPressMakesTheRowTaller) {
    const auto row = std::make_shared<LFAnimatedCellViewModel>(u"long"_s);
    const auto *cell = show<LFAnimatedCellView>(row);
    // A right click stands for the long press here. Both clicks are sent before settling, so the
    // second has to build on the height left by the first.
    for (int press = 0; press < 2; ++press)
        QTest::mouseClick(window().windowHandle(), Qt::RightButton, {}, cell->rect().center());
    settle();
    EXPECT_EQ(row->height, 188);
    EXPECT_EQ(measured<LFAnimatedCellView>(row), 188);
    EXPECT_EQ(resizes, 2);
}

} // namespace
} // namespace qh
