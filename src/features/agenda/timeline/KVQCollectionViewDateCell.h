#pragma once

#include "kit/scrolling/Cell.h"

namespace qh {

class Label;

/// A day of the date pager: its date, centred in white. The pager's data source sets the text.
class KVQCollectionViewDateCell : public Cell {
public:
    explicit KVQCollectionViewDateCell(QWidget *parent = nullptr);

    /// A white, centred label of one line, in the body font.
    static Label *dateLabelWithFrame(const QRect &frame);

    Label *dateLabel() const { return m_dateLabel; }

protected:
    void layoutSubviews() override;

private:
    Label *m_dateLabel;
};

} // namespace qh
