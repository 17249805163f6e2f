#include "features/agenda/timeline/KVQCollectionViewDateCell.h"

#include "kit/controls/Label.h"

namespace qh {

KVQCollectionViewDateCell::KVQCollectionViewDateCell(QWidget *parent)
    : Cell(parent), m_dateLabel(dateLabelWithFrame(rect())) {
    m_dateLabel->setParent(this);
    // The strip is dark and has no selection of its own: a pressed day needs no highlight.
    setHighlightColor(style::kClear);
}

Label *KVQCollectionViewDateCell::dateLabelWithFrame(const QRect &frame) {
    auto *label = new Label(QString(), style::font(), Qt::white);
    label->setGeometry(frame);
    label->setAlignment(Qt::AlignCenter);
    label->setNumberOfLines(1);
    return label;
}

void KVQCollectionViewDateCell::layoutSubviews() {
    m_dateLabel->setGeometry(rect());
}

} // namespace qh
