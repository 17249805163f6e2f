#pragma once

#include "kit/View.h"

namespace qh {

/// A progress bar made of capped pictures. Its track ends short of the right edge, which leaves room for a caption.
class KVQProgressView : public View {
public:
    using View::View;

    /// From 0 to 1.
    float progress() const { return m_progress; }
    void setProgress(float progress);

protected:
    void draw(QPainter &painter) override;

private:
    float m_progress = 0;
};

} // namespace qh
