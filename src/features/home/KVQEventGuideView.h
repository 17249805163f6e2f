#pragma once

#include "kit/View.h"

namespace qh {

class KVQBannerView;
class KVQLauncherView;
class KVQQuickTessel;

/// The phone's home: the banner, the quick feed and the launcher, on the event's wallpaper.
class KVQEventGuideView : public View {
public:
    explicit KVQEventGuideView(QWidget *parent = nullptr);

    KVQBannerView *bannerView() const { return m_bannerView; }
    KVQQuickTessel *quickTessel() const { return m_quickTessel; }
    KVQLauncherView *launcher() const { return m_launcher; }
    /// The launcher's page dots: the current one in that colour, the others paler.
    void updatePageControlWithThemeColor(const QColor &color);

protected:
    void layoutSubviews() override;

private:
    QWidget *m_background;
    KVQBannerView *m_bannerView;
    KVQQuickTessel *m_quickTessel;
    KVQLauncherView *m_launcher;
};

} // namespace qh
