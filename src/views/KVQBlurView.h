#pragma once

#include "kit/controls/ImageView.h"

namespace qh {

/// A blurred copy of another view as it looked then, and as large.
class KVQBlurView : public ImageView {
public:
    explicit KVQBlurView(QWidget *source);
};

} // namespace qh
