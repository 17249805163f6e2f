#pragma once

#include "detail/cells/LFDetailCellView.h"

namespace qh {

class Button;
class HtmlLabel;

/// Five lines of rich text, and a button that shows the rest.
class LFDetailDescriptionCellView : public LFDetailCellView {
public:
    LFDetailDescriptionCellView();

protected:
    void refreshViews() override;
    QSize sizeThatFits(int width) override;
    void layoutSubviews() override;

private:
    bool needsShowHideButton(int textWidth) const;
    void showHideTapped();

    HtmlLabel *m_text;
    Button *m_showMoreButton;
    bool m_isCollapsible = false;
};

} // namespace qh
