#pragma once

#include "kit/Animation.h"
#include "kit/Image.h"
#include "kit/View.h"
#include "platform/Signal.h"
#include "platform/Value.h"

namespace qh {

/// The strip that shows the event's sponsor banners in turn. A tap opens the banner's link.
///
/// In a layout it is as high as its width calls for, and has no height while there is no banner. A picture of another
/// shape is fitted, on the view's background colour (white unless given another).
class KVQBannerView : public View {
public:
    /// Shows the open event's current banner, if any. It is not active yet.
    explicit KVQBannerView(QWidget *parent = nullptr);

    static qreal bannerHeightForWidthMultiplier();
    static int bannerHeightForWidth(int width);

    bool isActive() const { return m_isActive; }
    /// While active it follows the rotation, and counts each banner as seen.
    void setActive(bool active);

    bool hasBanner() const { return !m_banner.image.isNull(); }
    /// For those who place it by hand.
    Signal<> hasBannerChanged;

    QSize sizeHint() const override { return {0, heightForWidth(width())}; }
    int heightForWidth(int width) const override { return hasBanner() ? bannerHeightForWidth(width) : 0; }

protected:
    void draw(QPainter &painter) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct ShownBanner {
        Image image;
        QString oid;
        QString navigationUrl;
    };

    static ShownBanner currentBanner();
    void display(ShownBanner banner);
    void open();

    ShownBanner m_banner;
    Image m_formerImage;
    qreal m_fadeProgress = 1;
    bool m_isActive = false;
    Animation m_fade;
    Lifetime m_activity;
};

} // namespace qh
