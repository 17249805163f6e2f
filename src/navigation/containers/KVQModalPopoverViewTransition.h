#pragma once

#include "kit/Animation.h"
#include "kit/View.h"
#include "kit/controllers/ModalTransition.h"

#include <QPointer>

namespace qh {

/// Grows a presented screen out of the middle of a dimmed window, and shrinks it back.
class KVQModalPopoverViewTransition : public ModalTransition {
public:
    static constexpr Seconds kDuration{0.5};

    void animateTransition(const TransitionContext &context) override;

private:
    QPointer<View> m_dimmedBackgroundView;
    Animation m_animation;
};

} // namespace qh
