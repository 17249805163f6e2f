#include "cards/cells/KVQPageCardCell.h"

#include "cards/items/KVQCardItem.h"
#include "foundation/strings/Strings.h"
#include "kit/Layout.h"
#include "kit/controls/HtmlLabel.h"
#include "kit/controls/ImageView.h"
#include "theme/Theming.h"

#include <QBoxLayout>

namespace qh {
namespace {

constexpr int kImageSide = 250;
/// Between the card's edges and the picture above or the text below and beside.
constexpr int kVerticalInset = 15;
constexpr int kTextInset = 12;

} // namespace

KVQPageCardCell::KVQPageCardCell(QWidget *parent)
    : KVQCardViewCell(parent), m_mainImageView(new ImageView), m_textView(new HtmlLabel) {
    m_mainImageView->setFixedSize(kImageSide, kImageSide);
    m_textView->setFont(style::font(15));
    m_textView->linkTapped.connect(this, [this](const QString &link) { delegate()->linkButtonWasPushed(link); });
    followTheme(this, [this] { m_textView->setLinkColor(themeAccentColor()); });
    const Stack content =
        column({centered(m_mainImageView), m_textView}).spacing(kVerticalInset).margins(kTextInset, kVerticalInset);
    m_contentLayout = content.layout();
    setContent(content);
}

void KVQPageCardCell::setItem(const KVQPageCardItem &item) {
    showAsset(m_mainImageView, item.headerAsset);
    m_textView->setHtml(item.subtitle.value_or(QString()));
    const bool hasText = lf_hasText(item.subtitle);
    m_textView->setVisible(hasText);
    // Without text, the room of the text's margins stays under the picture, as the page's estimate has it.
    m_contentLayout->setContentsMargins(kTextInset, kVerticalInset, kTextInset,
                                        hasText ? kVerticalInset : 2 * kVerticalInset);
}

} // namespace qh
