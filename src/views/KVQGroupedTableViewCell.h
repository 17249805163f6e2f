#pragma once

#include "kit/scrolling/TableCell.h"

namespace qh {

enum class SectionPosition { First, Middle, Last, Only };

SectionPosition sectionPositionOfRow(int row, int rowCount);

/// A row that is a slice of a white card: the rows of a section make up one card together.
class KVQGroupedTableViewCell : public TableCell {
public:
    explicit KVQGroupedTableViewCell(SectionPosition position = SectionPosition::Only, QWidget *parent = nullptr);

    SectionPosition sectionPosition() const { return m_position; }
    void setSectionPosition(SectionPosition position);

protected:
    void draw(QPainter &painter) override;

private:
    SectionPosition m_position;
};

} // namespace qh
