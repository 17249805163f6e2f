/*
 * Lays out the logo beside the name and location line, and refills them for each item. Taps on the
 * location line are reported by the base class once it is registered in the constructor.
 */
#include "cards/cells/KVQCardOrganizationViewCell.h"

#include "cards/controls/KVQCardAccessoryView.h"
#include "cards/items/KVQCardItem.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

constexpr int kLogoSize = 80;

} // namespace

KVQCardOrganizationViewCell::KVQCardOrganizationViewCell(QWidget *parent)
    : KVQCardViewCell(parent), m_logoView(new ImageView),
      m_locationView(new KVQCardAccessoryView(lf_bundleImageNamed("detail-view/small-location.png"),
                                              AccessoryControlType::Location)) {
    m_logoView->setFixedSize(kLogoSize, kLogoSize);
    m_logoView->setCornerRadius(kCornerRadius);
    reportTapsOf(m_locationView);

    // The stretches above and below centre the texts against the logo, which itself stays at the
    // top.
    const Stack texts = column({stretch(), m_titleLabel, m_locationView, stretch()}).spacing(6);
    setContent(row({aligned(m_logoView, Qt::AlignTop), grow(texts)}).spacing(14).margins(style::kMargin));
}

void KVQCardOrganizationViewCell::setItem(const KVQOrganizationCardItem &item) {
    showAsset(m_logoView, item.headerAsset);
    showText(m_titleLabel, item.title);
    showAccessory(m_locationView, item.subtitle);

    CardButtonTypes buttons{CardButtonType::Notes, CardButtonType::Bookmark};
    // The map button depends on a known location; the subtitle may show text without one.
    if (item.hasLocation)
        buttons.append(CardButtonType::Map);
    configureButtonRowWithButtons(buttons, *item.persistentObject);
}

} // namespace qh
