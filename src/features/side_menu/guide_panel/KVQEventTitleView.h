#pragma once

#include "kit/View.h"

namespace qh {

class Event;

/// The event's icon and name, on a dimmed strip.
class KVQEventTitleView : public View {
public:
    explicit KVQEventTitleView(const Event &event);
};

} // namespace qh
