#pragma once

#include "foundation/texts/LFLocalizationAndAccessibility.h"
#include "kit/Image.h"
#include "kit/View.h"
#include "platform/Dispatch.h"

namespace qh {

class Button;

/// Says why a list is empty, as its background view. What is not given takes no room.
class EmptySetView : public View {
public:
    using Text = LFLocalizationAndAccessibility;

    EmptySetView(const Text &title, const Text &message, const Image &image, const Text &buttonTitle = {},
                 Job buttonAction = {});

    Button *button() const { return m_button; }

private:
    Button *m_button;
};

} // namespace qh
