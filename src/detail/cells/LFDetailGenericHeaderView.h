#pragma once

#include "kit/scrolling/Cell.h"

namespace qh {

class LFDetailSectionViewModel;
class Label;

/// The title above a section of a detail page.
class LFDetailGenericHeaderView : public Cell {
public:
    LFDetailGenericHeaderView();

    void setViewModel(const LFDetailSectionViewModel &section);

protected:
    void draw(QPainter &painter) override;

private:
    Label *m_titleLabel;
};

} // namespace qh
