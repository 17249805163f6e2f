#pragma once

#include "foundation/texts/LFLocalizationAndAccessibility.h"
#include "kit/View.h"

namespace qh {

class KVQBadgeCountView;
class SegmentedControl;

/// A segmented control on a band that continues the navigation bar.
class KVQSegmentedControlHeader : public View {
public:
    static constexpr int kHeight = 44;

    explicit KVQSegmentedControlHeader(const QList<LFLocalizationAndAccessibility> &items, QWidget *parent = nullptr);

    SegmentedControl *segmentedControl() const { return m_control; }
    /// There is one badge: on the control's left corner for the first item, else on its right. 0 removes it.
    void setBadgeCount(int count, int itemIndex);

protected:
    void layoutSubviews() override;

private:
    void applyTheme();

    SegmentedControl *m_control;
    KVQBadgeCountView *m_badge;
    int m_badgedIndex = 0;
};

} // namespace qh
