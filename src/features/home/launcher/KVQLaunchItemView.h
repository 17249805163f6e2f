#pragma once

#include "kit/Image.h"
#include "kit/View.h"

namespace qh {

class ImageView;
class KVQBadgeCountView;
class Label;
class LaunchItem;

/// One icon of the launcher, over its name.
class KVQLaunchItemView : public View {
public:
    explicit KVQLaunchItemView(QSize size, QWidget *parent = nullptr);

    /// The name and the badge; the owner loads the icon.
    void updateWithLaunchItem(const LaunchItem &item, int badgeCount = 0);
    int badgeCount() const;
    const Image &image() const;
    /// An icon that had to be fetched fades in.
    void setImage(const Image &image, bool animated);

protected:
    void layoutSubviews() override;

private:
    ImageView *m_iconView;
    Label *m_label;
    KVQBadgeCountView *m_badgeView;
};

} // namespace qh
