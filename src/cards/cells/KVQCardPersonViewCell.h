#pragma once

#include "cards/cells/KVQCardViewCell.h"

namespace qh {

class KVQPersonCardItem;

/// The card of a speaker, an attendee or a contact.
class KVQCardPersonViewCell : public KVQCardViewCell {
public:
    explicit KVQCardPersonViewCell(QWidget *parent = nullptr);

    void setItem(const KVQPersonCardItem &item);
    ImageView *thumbImageView() const { return m_thumbImageView; }

private:
    ImageView *m_thumbImageView;
    Label *m_displayNameLabel = makeTitleLabel();
    Label *m_titleAndCompanyLabel = makeSubtitleLabel();
    Label *m_jobTitleLabel = makeSubtitleLabel();
    Label *m_companyLabel = makeSubtitleLabel();
    Label *m_unconfirmedStatusLabel = makeSubtitleLabel();
};

} // namespace qh
