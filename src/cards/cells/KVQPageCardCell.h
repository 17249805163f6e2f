#pragma once

#include "cards/cells/KVQCardViewCell.h"

class QBoxLayout;

namespace qh {

class HtmlLabel;
class KVQPageCardItem;

/// A card of rich text, under an optional picture. Its links go to the delegate.
class KVQPageCardCell : public KVQCardViewCell {
public:
    explicit KVQPageCardCell(QWidget *parent = nullptr);

    void setItem(const KVQPageCardItem &item);

private:
    ImageView *m_mainImageView;
    HtmlLabel *m_textView;
    QBoxLayout *m_contentLayout;
};

} // namespace qh
