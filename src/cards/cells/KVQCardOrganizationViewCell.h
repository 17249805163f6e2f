#pragma once

#include "cards/cells/KVQCardViewCell.h"

namespace qh {

class KVQCardAccessoryView;
class KVQOrganizationCardItem;

/// The card of an exhibitor or a sponsor: its logo, its name and where to find it.
class KVQCardOrganizationViewCell : public KVQCardViewCell {
public:
    explicit KVQCardOrganizationViewCell(QWidget *parent = nullptr);

    void setItem(const KVQOrganizationCardItem &item);

private:
    ImageView *m_logoView;
    Label *m_titleLabel = makeTitleLabel();
    KVQCardAccessoryView *m_locationView;
};

} // namespace qh
