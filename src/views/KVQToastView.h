#pragma once

#include "foundation/texts/LFLocalizationAndAccessibility.h"
#include "kit/Animation.h"
#include "kit/View.h"
#include "platform/Timer.h"

namespace qh {

class Label;

/// A short message that floats over a view, lets taps through, and goes by itself.
class KVQToastView : public View {
public:
    /// Shows it `yOffset` below the middle of the view, in place of the toast before. Nothing for a null view.
    static void toastWithText(const QString &text, QWidget *view, int yOffset = 0);
    static void toastWithLocalizationAndAccessibility(const LFLocalizationAndAccessibility &text, QWidget *view);

protected:
    void layoutSubviews() override;

private:
    KVQToastView(const LFLocalizationAndAccessibility &text, QWidget *view, int yOffset);

    Label *m_label;
    int m_yOffset;
    Timer m_timer;
    Animation m_fade;
};

} // namespace qh
