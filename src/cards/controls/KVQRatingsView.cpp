/*
 * Lays out a centred row of star buttons and reports a tap together with the number of its star.
 * The listener reads that number from controlAttributes, and the stars change when setRating is
 * called.
 */
#include "cards/controls/KVQRatingsView.h"

#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

constexpr int kStarCount = 5;

} // namespace

KVQRatingsView::KVQRatingsView(QWidget *parent) : View(parent) {
    const Stack stars = row({stretch()});
    for (int number = 1; number <= kStarCount; ++number) {
        auto *star = new Button(lf_bundleImageNamed("detail-view/default/icons/star-unselected.png"),
                                u"%1/%2"_s.arg(number).arg(kStarCount));
        star->setImage(lf_bundleImageNamed("detail-view/default/icons/star-selected.png"), ControlState::Selected);
        star->setFixedSize(style::kTouchTarget, style::kTouchTarget);
        star->tapped.connect(this, [this, number] {
            // Stored before the signal goes out, because listeners read it while they are being
            // notified.
            m_attributes = {{kUserRatingAttribute, number}};
            tapped.notify();
        });
        stars.add(star);
        m_stars.append(star);
    }
    stars.add(stretch());
    stars.into(this);
}

void KVQRatingsView::setRating(int rating) {
    m_rating = rating;
    // Indexes start at 0: a rating of 3 selects stars 0 to 2, and 0 clears them all.
    for (int index = 0; index < m_stars.size(); ++index)
        m_stars[index]->setSelected(index < rating);
}

} // namespace qh
