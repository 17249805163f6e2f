/*
 * Stacks the banner, the quick tessel and the launcher from top to bottom over a tiled background.
 * Each position follows from the view above it, so layoutSubviews must place them in that order.
 */
#include "features/home/KVQEventGuideView.h"

#include "features/home/launcher/KVQLauncherView.h"
#include "features/home/quick_feed/KVQQuickTessel.h"
#include "kit/controls/PageControl.h"
#include "theme/KVQThemeEngine.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "views/KVQBannerView.h"
#include "views/KVQTiledTextureView.h"

namespace qh {
namespace {

constexpr int kQuickTesselGap = 14;

} // namespace

KVQEventGuideView::KVQEventGuideView(QWidget *parent)
    : View(parent), m_background(new KVQTiledTextureView(KVQThemeEngine::sharedInstance().wallpaperKey(),
                                                         themeKey::kEventBackgroundColor, this)),
      m_bannerView(new KVQBannerView(this)), m_quickTessel(new KVQQuickTessel(this)),
      m_launcher(new KVQLauncherView(this)) {
    // Another banner can need another height, which moves everything below it.
    m_bannerView->hasBannerChanged.connect(this, [this] { setNeedsLayout(); });
    updatePageControlWithThemeColor(themeColor(themeKey::kLaunchIconsText));
}

void KVQEventGuideView::updatePageControlWithThemeColor(const QColor &color) {
    m_launcher->pageDots()->setColor(color);
}

void KVQEventGuideView::layoutSubviews() {
    m_background->setGeometry(rect());
    m_bannerView->setGeometry(0, 0, width(), m_bannerView->heightForWidth(width()));
    // Reads the banner's height just set: a banner 50 high puts the tessel at 64, inset by the
    // margin on both sides.
    m_quickTessel->setGeometry(style::kMargin, m_bannerView->height() + kQuickTesselGap, width() - 2 * style::kMargin,
                               KVQQuickTessel::kHeight);
    const int top = m_quickTessel->y() + m_quickTessel->height() + 2;
    // The launcher takes whatever height is left under the tessel.
    m_launcher->setGeometry(0, top, width(), height() - top);
}

} // namespace qh
