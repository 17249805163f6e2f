#pragma once

#include "detail/actions/LFDetailAction.h"
#include "detail/cells/LFDetailCellView.h"

namespace qh {

class LFDetailActionButton;

/// Shows an `LFDetailActionBarViewModel` as a row of buttons under a thin line.
class LFDetailActionBarCell : public LFDetailCellView {
public:
    LFDetailActionBarCell();

protected:
    void refreshViews() override;
    void draw(QPainter &painter) override;

private:
    void rebuildButtons(const DetailActionTypes &types);

    QBoxLayout *m_row;
    DetailActionTypes m_types;
    QList<LFDetailActionButton *> m_buttons;
    bool m_spacesEqually = false;
};

} // namespace qh
