/*
 * Fills an empty-set view with a lock and a localized message to stand in front of restricted
 * content.
 */
#include "views/LFContentRestrictedView.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "theme/images/Images.h"

namespace qh {

LFContentRestrictedView::LFContentRestrictedView()
    : EmptySetView({}, Text::newWithLocalizedString(QuillhavenStrings::UnavailableGroupContentString()),
                   lf_bundleImageNamed(u"detail-view/default/icons/lock-icon.png"_s).resized({64, 64})) {
    setBackgroundColor(style::kBackground);
    // Qt passes a mouse event that a widget ignores on to its parent; this attribute stops it at
    // the cover.
    setAttribute(Qt::WA_NoMousePropagation);
}

} // namespace qh
