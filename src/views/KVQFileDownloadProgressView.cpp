/*
 * Puts a spinner and a label into a 16 point strip, pins it to the top of a view laid over the
 * window, and fades the strip in.
 */
#include "views/KVQFileDownloadProgressView.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Animation.h"
#include "kit/Cover.h"
#include "kit/Layout.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Label.h"

namespace qh {

KVQFileDownloadProgressView::KVQFileDownloadProgressView(QWidget *window) {
    auto *spinner = new ActivityIndicator(nullptr, 11);
    spinner->setColor(Qt::white);
    spinner->startAnimating();
    auto *label = new Label(QuillhavenStrings::StatusDownloadingString(), style::mediumFont(11), Qt::white);

    auto *strip = new View(style::faded(style::kText, 0.92));
    strip->setFixedHeight(16);
    row({stretch(), centered(spinner), label, stretch()}).spacing(6).into(strip);
    pin(this, strip, Qt::AlignTop);

    // This view reaches beyond the strip, so without this it would take the clicks meant for what
    // lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    cover(window, this);
    raise();
    animate(this, Seconds(0.1), [strip](qreal progress) { setAlpha(strip, progress); });
}

} // namespace qh
