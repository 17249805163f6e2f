#pragma once

#include "views/EmptySetView.h"

namespace qh {

/// An opaque cover for content that the user may not see. It takes the taps that were meant for what lies beneath.
class LFContentRestrictedView : public EmptySetView {
public:
    LFContentRestrictedView();
};

} // namespace qh
