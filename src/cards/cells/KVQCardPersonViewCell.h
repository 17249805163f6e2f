#pragma once

#include "cards/cells/KVQCardViewCell.h"

namespace qh {

class KVQPersonCardItem;

/// The card of a speaker, an attendee or a contact.
class KVQCardPersonViewCell : public KVQCardViewCell {
public:
    explicit KVQCardPersonViewCell(QWidget *parent = nullptr);

    void setItem(const KVQPersonCardItem &item);
    /// The avatar.
    ImageView *thumbImageView() const { return m_thumbImageView; }
    /// A picture across the card, for a person without an avatar.
    ImageView *headerImageView() const { return m_headerImageView; }

private:
    ImageView *m_thumbImageView;
    ImageView *m_headerImageView;
    Label *m_displayNameLabel = makeTitleLabel();
    Label *m_titleAndCompanyLabel = makeSubtitleLabel();
    Label *m_jobTitleLabel = makeSubtitleLabel();
    Label *m_companyLabel = makeSubtitleLabel();
    Label *m_unconfirmedStatusLabel = makeSubtitleLabel();
};

} // namespace qh
