#include "cards/cells/KVQCardPersonViewCell.h"

#include "cards/items/KVQPersonCardItem.h"
#include "events/services/KVQConfirmedAttendeeHelper.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "theme/images/ImageLoading.h"
#include "theme/images/Images.h"

#include <QPainter>

namespace qh {
namespace {

constexpr int kThumbnailSize = 50;
constexpr int kHeaderImageHeight = 75;
constexpr int kInset = 10;
/// Between the picture and the texts, and between one text and the next.
constexpr int kSpacing = 3;
/// Between the lowest part and the buttons.
constexpr int kButtonRowGap = 7;

/// A neutral grey, for the lines under the name.
constexpr QColor kDetailTextColor{110, 110, 110};

/// A picture as high as the view, in its proportions, from the left edge, as the person card places its pictures.
class LeftAlignedImageView : public ImageView {
protected:
    void draw(QPainter &painter) override {
        const QSizeF size = image().size().scaled(QSizeF(rect().size()), Qt::KeepAspectRatio);
        const QRectF placed(QPointF(0, (height() - size.height()) / 2), size);
        image().resized(size).paintCentered(painter, placed, tintColor());
    }
};

ImageView *makeLeftAlignedHeaderImageView() {
    auto *view = new LeftAlignedImageView;
    view->setFixedHeight(kHeaderImageHeight);
    view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return view;
}

} // namespace

KVQCardPersonViewCell::KVQCardPersonViewCell(QWidget *parent)
    : KVQCardViewCell(parent), m_thumbImageView(new LeftAlignedImageView),
      m_headerImageView(makeLeftAlignedHeaderImageView()) {
    m_thumbImageView->setFixedSize(kThumbnailSize, kThumbnailSize);

    m_displayNameLabel->setObjectName(u"speaker_card_view_display_name"_s);
    m_displayNameLabel->setNumberOfLines(0);
    for (Label *label : {m_titleAndCompanyLabel, m_jobTitleLabel, m_companyLabel}) {
        label->setObjectName(u"speaker_card_view_title_and_company_name"_s);
        label->setNumberOfLines(0);
        label->setTextColor(kDetailTextColor);
    }
    QFont noticeFont = style::font(12);
    noticeFont.setItalic(true);
    m_unconfirmedStatusLabel->setFont(noticeFont);
    m_unconfirmedStatusLabel->setNumberOfLines(2);

    // The texts stack from the top, beside an avatar or under a header picture; the notice spans the card below all.
    const Stack texts = column({m_displayNameLabel, m_titleAndCompanyLabel, m_jobTitleLabel, m_companyLabel, stretch()})
                            .spacing(kSpacing);
    const Stack body =
        column({m_headerImageView, row({aligned(m_thumbImageView, Qt::AlignTop), grow(texts)}).spacing(kSpacing)})
            .spacing(kSpacing)
            .margins({kInset, kInset, kInset, 0});
    setContent(column({body, column({m_unconfirmedStatusLabel}).margins(kInset, 0), space(kButtonRowGap)}));
}

void KVQCardPersonViewCell::setItem(const KVQPersonCardItem &item) {
    showText(m_displayNameLabel, item.displayName);
    showText(m_titleAndCompanyLabel, item.titleAndCompany);
    showText(m_jobTitleLabel, item.jobTitle);
    showText(m_companyLabel, item.company);
    showText(m_unconfirmedStatusLabel,
             item.isConfirmed ? QString() : KVQConfirmedAttendeeHelper::unconfirmedAttendeeStatusText());

    // An avatar, or else the header picture, or neither.
    if (item.avatarUrl) {
        loadImage(m_thumbImageView, item.avatarUrl, lf_defaultAvatarImage());
        m_thumbImageView->show();
        showAsset(m_headerImageView, nullptr);
    } else {
        showAsset(m_thumbImageView, nullptr);
        showAsset(m_headerImageView, item.headerAsset);
    }
    configureButtonRowWithButtons(item.footerButtons(), *item.persistentObject);
}

} // namespace qh
