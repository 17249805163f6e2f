#pragma once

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

    /// Also starts to load the item's icon.
    void updateWithLaunchItem(const LaunchItem &item, int badgeCount = 0);
    int badgeCount() const;
    void setHighlighted(bool highlighted);

protected:
    void layoutSubviews() override;

private:
    ImageView *m_iconView;
    Label *m_label;
    KVQBadgeCountView *m_badgeView;
};

} // namespace qh
