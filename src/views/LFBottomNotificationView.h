#pragma once

#include "kit/View.h"
#include "platform/Clock.h"

namespace qh {

class ImageView;
class Label;

/// The banner that announces a completed achievement at the bottom of the screen: its title, its text, the points won
/// and a star, on a band in the theme's section-header colours.
class LFBottomNotificationView : public View {
public:
    /// The points read "+" and the number in the locale's form; without points the label is empty. The band's corners
    /// are rounded a little on a tablet.
    static std::unique_ptr<LFBottomNotificationView> notificationView(const MaybeText &title, const MaybeText &message,
                                                                      std::optional<qint64> pointValue,
                                                                      bool roundedCorners);
    /// 0.07 s for each character of title and message, and at least 3 s.
    static Seconds computeShowDuration(const MaybeText &title, const MaybeText &message);

    LFBottomNotificationView();

protected:
    void layoutSubviews() override;

private:
    void themeView();

    Label *m_headerLabel;
    Label *m_messageLabel;
    Label *m_pointLabel;
    ImageView *m_starImage;
    View *m_roundedThemedView;
};

} // namespace qh
