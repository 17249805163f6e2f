#pragma once

#include "detail/cells/LFDetailCellView.h"

namespace qh {

class Button;
class View;

/// A cell of the demo section: purple, with an orange content view that holds a green container. A long press makes
/// the row taller, for good.
class LFAnimatedCellView : public LFDetailCellView {
public:
    LFAnimatedCellView() : LFAnimatedCellView(true) {}

protected:
    explicit LFAnimatedCellView(bool growsOnLongPress);

    void refreshViews() override {}
    QSize sizeThatFits(int width) override;

    View *container() const { return m_container; }

private:
    void didLongTouch();

    View *m_contentView;
    View *m_container;
};

/// The container is as tall as the row says, and its button expands or collapses it; the cell is measured by its
/// layout.
class LFAnimatedAutolayoutCellView : public LFAnimatedCellView {
public:
    LFAnimatedAutolayoutCellView();

protected:
    void refreshViews() override;
    QSize sizeThatFits(int width) override;

private:
    void expandCollapseTapped();

    Button *m_expandCollapseButton;
};

/// The same button, but the cell answers the row's height itself, and the container fills it.
class LFAnimatedResizeMaskCellView : public LFAnimatedAutolayoutCellView {
protected:
    void refreshViews() override {}
    QSize sizeThatFits(int width) override { return LFAnimatedCellView::sizeThatFits(width); }
};

} // namespace qh
