/*
 * Lays a search invitation over a blurred picture of the parent and moves its search bar between a
 * resting place and the top edge. Editing and cancelling in the bar drive setActive(), which
 * animates the bar's position and colour, while a finished search goes to the delegate and leaves
 * the view active. The bar is placed by hand from m_searchBarTop, which the animation and resizing
 * share. The picture is a snapshot, so updateBlur() has to be called again when what lies beneath
 * changes.
 */
#include "features/attendees/search/LFAttendeeSearchFirstView.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "kit/controls/SearchBar.h"
#include "theme/Stylesheet.h"
#include "theme/Theming.h"
#include "views/KVQBlurView.h"

#include <QTextLayout>

namespace qh {
namespace {

constexpr Seconds kMoveDuration{0.5};
constexpr qreal kBlurRadius = 5;

// Carries a font and nothing else, so the text it is applied to keeps the label's colour.
QTextCharFormat fontFormat(const QFont &font) {
    QTextCharFormat format;
    format.setFont(font);
    return format;
}

} // namespace

LFAttendeeSearchFirstView::LFAttendeeSearchFirstView(QWidget *parent)
    : View(parent), m_blurView(new KVQBlurView(nullptr)), m_blurOverlay(new View),
      m_searchInstructionsLabel(new Label({}, lf_bodyTextFont(), Qt::white, 0)),
      m_warningMessageLabel(new Label({}, lf_subHeaderFont(), Qt::white, 1)),
      m_searchBar(new SearchBar(QuillhavenStrings::SearchPlaceholderTitle())) {
    configureSubviews();
    updateBlur();
}

// The order of adding matters, since later siblings lie above earlier ones: picture, dark layer,
// texts, then the bar.
void LFAttendeeSearchFirstView::configureSubviews() {
    m_blurView->setParent(this);
    m_blurView->setContentMode(ContentMode::ScaleToFill);
    m_blurView->hide();
    fill(this, m_blurView);

    // An alpha of 140 out of 255 is about 55 percent black, which keeps the white texts readable
    // over any picture.
    m_blurOverlay->setBackgroundColor(QColor(0, 0, 0, 140));
    m_blurOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    fill(this, m_blurOverlay);

    using namespace QuillhavenStrings;
    const QString invitation = AttendeeListLookingForSomeone();
    // One label holds both texts. The range covers the invitation alone, so an invitation of 20
    // characters gets the header font on characters 0 to 19 and the hint after it keeps the body
    // font.
    m_searchInstructionsLabel->setText(invitation + AttendeeListSearchHint(),
                                       {{0, static_cast<int>(invitation.size()), fontFormat(lf_sessionHeaderFont())}});
    m_searchInstructionsLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_searchInstructionsLabel->setLineSpacing(5);
    m_searchInstructionsLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    pin(this, m_searchInstructionsLabel, Qt::AlignTop,
        {kSearchInstructionsHorizontalInset, kSearchInstructionsLabelTopInset, kSearchInstructionsHorizontalInset, 0});

    // The same hint stands alone here, so any space that separates it from the invitation above is
    // trimmed.
    m_warningMessageLabel->setText(AttendeeListSearchHint().trimmed());
    m_warningMessageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_warningMessageLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    pin(this, m_warningMessageLabel, Qt::AlignBottom, {10, 0, 10, 10});

    m_searchBar->setParent(this);
    m_searchBar->textField()->setObjectName(u"attendee_landing_search_field"_s);
    m_searchBar->setShowsCancelButton(SearchBar::CancelButton::Never);
    m_searchBar->setBackgroundColor(style::kClear);
    // The field stands out from the darkened picture as it would from a bar.
    m_searchBar->textField()->setBackgroundColor(SearchBar::kLightFieldColor);
    m_searchBar->cancelButton()->setTitleColor(themeColor(u"nav_bar_text"_s, Qt::white));
    m_searchBar->beganEditing.connect(this, [this] { setActive(true, true); });
    m_searchBar->cancelled.connect(this, [this] { setActive(false, true); });
    m_searchBar->searched.connect(this, [this](const QString &text) {
        // Editing ends before the delegate is told, so the field has given up the keyboard by the
        // time the delegate acts. The text stays in the bar.
        m_searchBar->endEditing();
        if (auto *delegate = m_delegate.get())
            delegate->attendeeSearchViewDidSearchWithText(*this, text);
    });
    placeSearchBar(kSearchBarTopInset);
}

void LFAttendeeSearchFirstView::setActive(bool active, bool animated) {
    // Has to run before m_active changes, because it compares the two to see whether anything
    // needs to move.
    updateLayout(active, animated);
    m_active = active;
    // Runs even if the view was already inactive, so setActive(false) can also be used just to
    // empty the bar.
    if (!active)
        m_searchBar->setText({});
}

void LFAttendeeSearchFirstView::updateLayout(bool active, bool animated) {
    if (active == m_active)
        return;
    m_searchBar->setShowsCancelButton(active ? SearchBar::CancelButton::Always : SearchBar::CancelButton::Never);
    // Starts from where the bar stands now, not from a fixed end, so cancelling halfway up turns
    // back without a jump.
    const int from = m_searchBarTop;
    const int to = active ? 0 : kSearchBarTopInset;
    const QColor toColor = active ? themeColor(u"nav_bar_background"_s) : style::kClear;
    // A clear end fades the other's own colour, rather than passing through black.
    QColor fading = m_searchBar->backgroundColor();
    // On activation the clear start becomes the bar colour at zero alpha; on the way back the
    // clear end becomes the current colour at zero alpha.
    QColor towards = toColor;
    if (fading.alpha() == 0)
        fading = style::faded(towards, 0);
    if (towards.alpha() == 0)
        towards = style::faded(fading, 0);
    animate(this, durationIf(animated, kMoveDuration), [this, from, to, fading, towards, toColor](qreal progress) {
        // Rising from 100 to 0, a progress of 0.25 puts the bar at 75.
        placeSearchBar(from + qRound((to - from) * progress));
        // The last step sets the exact target, so a bar at rest is kClear again and not a coloured
        // shade with zero alpha.
        m_searchBar->setBackgroundColor(progress < 1 ? style::mixed(fading, towards, progress) : toColor);
    });
}

void LFAttendeeSearchFirstView::placeSearchBar(int top) {
    m_searchBarTop = top;
    m_searchBar->setGeometry(0, top, width(), SearchBar::kHeight);
    // Keeps the bar above the texts, which it may cross or overlap.
    m_searchBar->raise();
}

void LFAttendeeSearchFirstView::resizeEvent(QResizeEvent *event) {
    View::resizeEvent(event);
    // No layout manages the bar, so its width is renewed here. The stored top keeps its place,
    // even in the middle of a move.
    placeSearchBar(m_searchBarTop);
}

void LFAttendeeSearchFirstView::updateBlur() {
    QWidget *beneath = parentWidget();
    if (!beneath) {
        m_blurView->clear();
        return;
    }
    if (beneath->size().isEmpty())
        return; // Nothing to picture yet; the last picture stays.
    // Remembered so that a view that was already hidden is not shown by taking a picture.
    const bool wasShown = !isHidden();
    if (wasShown)
        hide();
    // This view is a child of what is grabbed, so it has to be hidden by now or the picture would
    // contain the view itself.
    const QImage picture = beneath->grab().toImage();
    if (wasShown)
        show();
    m_blurView->resize(size());
    m_blurView->blurFromImage(picture, kBlurRadius);
}

} // namespace qh
