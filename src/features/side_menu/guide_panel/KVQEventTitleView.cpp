/*
 * Shows the event's thumbnail beside its name. Both are read from the event once, in the
 * constructor, which keeps no reference to it, so a view already built does not follow later
 * changes.
 */
#include "features/side_menu/guide_panel/KVQEventTitleView.h"

#include "foundation/strings/ImagePaths.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/event/Event.h"
#include "theme/images/ImageLoading.h"
#include "theme/images/Images.h"

namespace qh {

KVQEventTitleView::KVQEventTitleView(const Event &event) : View(style::faded(Qt::black, 0.5)) {
    auto *thumb = new ImageView;
    thumb->setFixedSize(50, 50);
    setCachedImageWithURL(thumb, stringWithScaledAssetPathString(event.eventThumbUrl.value_or(QString())),
                          KVQPlaceholderTessel());

    // The name gets the width left after 10 + 50 + 10 + 50 points, so 200 of a 320-point strip.
    auto *title = new Label(event.name.value_or(QString()), style::font(), Qt::white, 2);
    title->setObjectName(u"event_extras_event_title_label"_s);
    title->setElideMode(Qt::ElideRight);
    // The name keeps 50 points clear of the right edge.
    row({thumb, grow(title)}).spacing(10).margins({10, 10, 50, 10}).into(this);
}

} // namespace qh
