/*
 * Shows demo rows whose height lives in the row's view model, not in the cell. A gesture or button
 * changes that height and then notifies needsResize; the new size is read back through
 * sizeThatFits. The classes differ in how they measure: from the row's height directly, or through
 * a layout whose container is fixed to it.
 */
#include "detail/sections/animated/LFAnimatedCellView.h"

#include "detail/sections/animated/LFAnimatedSectionViewModel.h"
#include "kit/controls/Button.h"
#include "kit/gestures/Gesture.h"

#include <QtMath>

namespace qh {
namespace {

constexpr QColor kPurple{0x80, 0x00, 0x80};
constexpr QColor kOrange{0xff, 0x80, 0x00};
constexpr QColor kGreen{0x00, 0xff, 0x00};
constexpr QColor kBlue{0x00, 0x00, 0xff};

} // namespace

// The flag lets the button cells leave out the long press, so their height changes through the
// button alone.
LFAnimatedCellView::LFAnimatedCellView(bool growsOnLongPress)
    : m_contentView(new View(kOrange)), m_container(new View(kGreen)) {
    setBackgroundColor(kPurple);
    column({m_container}).into(m_contentView);
    column({m_contentView}).into(this);
    if (growsOnLongPress)
        (new LongPressGesture(m_contentView))->began.connect(this, [this] { didLongTouch(); });
}

QSize LFAnimatedCellView::sizeThatFits(int width) {
    // Rounded up, so that a fractional height does not cut off the content.
    return {width, qCeil(viewModel<LFAnimatedCellViewModel>().height)};
}

void LFAnimatedCellView::didLongTouch() {
    // Changed before the notification, so that whoever measures the cell in answer to it finds the
    // new height. Each long press adds 44: 100, 144, 188.
    viewModel<LFAnimatedCellViewModel>().height += kAnimatedCellViewModel_viewModelHeight;
    needsResize.notify();
}

LFAnimatedAutolayoutCellView::LFAnimatedAutolayoutCellView()
    : LFAnimatedCellView(false), m_expandCollapseButton(new Button(u"Expand"_s)) {
    container()->setBorder(kBlue, kAnimatedCellViewModel_borderWidth);
    m_expandCollapseButton->setTitle(u"Collapse"_s, ControlState::Selected);
    m_expandCollapseButton->setTitleColor(kBlue);
    m_expandCollapseButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column({centered(m_expandCollapseButton)}).into(container());
    m_expandCollapseButton->tapped.connect(this, [this] { expandCollapseTapped(); });
}

void LFAnimatedAutolayoutCellView::refreshViews() {
    // This fixed height is what the layout measures in sizeThatFits, so it has to follow the row's
    // height at each refresh.
    container()->setFixedHeight(qCeil(viewModel<LFAnimatedCellViewModel>().height));
}

QSize LFAnimatedAutolayoutCellView::sizeThatFits(int width) {
    // Skips the direct parent on purpose: its answer is the bare row height, while this cell is
    // measured by its layout.
    return LFDetailCellView::sizeThatFits(width);
}

void LFAnimatedAutolayoutCellView::expandCollapseTapped() {
    auto &row = viewModel<LFAnimatedCellViewModel>();
    // The selected state means expanded, and is read before it is flipped below. A first tap takes
    // 100 to 144, the next one back to 100.
    row.height += m_expandCollapseButton->isSelected() ? -kAnimatedCellViewModel_viewModelHeight
                                                       : kAnimatedCellViewModel_viewModelHeight;
    m_expandCollapseButton->setSelected(!m_expandCollapseButton->isSelected());
    needsResize.notify();
}

} // namespace qh
