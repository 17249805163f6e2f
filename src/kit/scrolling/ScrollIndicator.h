#pragma once

#include "kit/Animation.h"
#include "kit/View.h"

namespace qh {

class ScrollView;

/// The thin bar that shows where a scroll view is, and fades once it is left alone.
class ScrollIndicator : public View {
public:
    explicit ScrollIndicator(ScrollView *scrollView);

    void flash();
    void arrange();

private:
    ScrollView *m_scrollView;
    Animation m_fade;
};

} // namespace qh
