#include "cards/cells/KVQCardPersonViewCell.h"

#include "cards/items/KVQPersonCardItem.h"
#include "events/services/KVQConfirmedAttendeeHelper.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "theme/images/ImageLoading.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

constexpr int kThumbnailSize = 75;

/// A neutral grey, for the lines under the name.
constexpr QColor kDetailTextColor{110, 110, 110};

} // namespace

KVQCardPersonViewCell::KVQCardPersonViewCell(QWidget *parent)
    : KVQCardViewCell(parent), m_thumbImageView(new ImageView({}, ContentMode::AspectFill)) {
    m_thumbImageView->setFixedSize(kThumbnailSize, kThumbnailSize);
    m_thumbImageView->setCornerRadius(kRound);

    m_displayNameLabel->setObjectName(u"speaker_card_view_display_name"_s);
    for (Label *label : {m_titleAndCompanyLabel, m_jobTitleLabel, m_companyLabel}) {
        label->setObjectName(u"speaker_card_view_title_and_company_name"_s);
        label->setTextColor(kDetailTextColor);
    }
    QFont noticeFont = style::font(12);
    noticeFont.setItalic(true);
    m_unconfirmedStatusLabel->setFont(noticeFont);

    const Stack texts =
        column({stretch(), m_displayNameLabel, m_titleAndCompanyLabel, m_jobTitleLabel, m_companyLabel, stretch()})
            .spacing(3);
    setContent(
        column({row({aligned(m_thumbImageView, Qt::AlignTop), grow(texts)}).spacing(14), m_unconfirmedStatusLabel})
            .spacing(12)
            .margins(style::kMargin));
}

void KVQCardPersonViewCell::setItem(const KVQPersonCardItem &item) {
    showText(m_displayNameLabel, item.displayName);
    showText(m_titleAndCompanyLabel, item.titleAndCompany);
    showText(m_jobTitleLabel, item.jobTitle);
    showText(m_companyLabel, item.company);
    showText(m_unconfirmedStatusLabel,
             item.isConfirmed ? QString() : KVQConfirmedAttendeeHelper::unconfirmedAttendeeStatusText());

    if (item.avatarUrl) {
        loadImage(m_thumbImageView, item.avatarUrl, lf_defaultAvatarImage());
        m_thumbImageView->show();
    } else {
        showAsset(m_thumbImageView, item.headerAsset);
    }
    configureButtonRowWithButtons(item.footerButtons(), *item.persistentObject);
}

} // namespace qh
