#pragma once

#include "kit/controls/ImageView.h"

namespace qh {

/// A blurred copy of another view as it looked then, and as large.
class KVQBlurView : public ImageView {
public:
    explicit KVQBlurView(QWidget *source);

    /// Empties the view and hides it.
    void clear();
    /// Shows the picture blurred as frosted glass does, by a radius in points, its colours made more vivid; a null
    /// picture clears the view.
    void blurFromImage(const QImage &picture, qreal radius);
};

} // namespace qh
