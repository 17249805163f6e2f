/*
 * Draws the slider's two kinds of card: one with a session's texts, and one that shows a message
 * over a spinner until finishWithText swaps the message and hides the spinner. Both get their
 * border and rounding from one helper and place their children by hand in layoutSubviews, inside a
 * common inset.
 */
#include "features/activity_feed/KVQContentSliderCell.h"

#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/texts/LFLocalizationAndAccessibility.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Label.h"
#include "model/schedule/Activity.h"

namespace qh {
namespace {

constexpr QColor kNoticeBackground{0xff, 0xf8, 0xe1};
constexpr QColor kDetailText{110, 110, 110};
/// Between the card's edge and its texts, on every side.
constexpr int kInset = 10;

void dressAsCard(View *card, const QColor &color) {
    card->setBackgroundColor(color);
    card->setCornerRadius(12);
    card->setBorder(style::kHighlight);
}

Label *makeDetail(const QString &text) {
    return new Label(text, style::font(13), kDetailText);
}

} // namespace

// A missing name or place becomes an empty text, not a missing label, so layoutSubviews can place
// all three without checks.
KVQContentSliderCell::KVQContentSliderCell(const Activity &session, QWidget *parent)
    : View(parent), m_titleLabel(new Label(session.name.value_or(QString()), style::boldFont(15), style::kText, 2)),
      m_dateLabel(
          makeDetail(KVQDateFormatterManager::dateStringForStartDate(session.startDatetime, session.endDatetime))),
      m_locationLabel(makeDetail(session.displayableLocationName().value_or(QString()))) {
    dressAsCard(this, style::kBackground);
    for (Label *label : {m_titleLabel, m_dateLabel, m_locationLabel})
        label->setParent(this);
}

// The name takes the upper half of the card's inside, as tall as it needs; the time and the place a quarter each.
void KVQContentSliderCell::layoutSubviews() {
    const QRect inside = rect().adjusted(kInset, kInset, -kInset, -kInset);
    // On a card 104 high the inside is 84, so the name gets at most 42 and the time and place 21
    // each. A name only 20 high puts the time at 30 and the place at 51: the lower texts move up
    // to close the gap.
    const int half = inside.height() / 2;
    const int quarter = inside.height() / 4;
    m_titleLabel->setGeometry(inside.left(), inside.top(), inside.width(),
                              std::min(half, m_titleLabel->heightForWidth(inside.width())));
    m_dateLabel->setGeometry(inside.left(), m_titleLabel->geometry().bottom() + 1, inside.width(), quarter);
    m_locationLabel->setGeometry(inside.left(), m_dateLabel->geometry().bottom() + 1, inside.width(), quarter);
}

KVQContentSliderLoadingCell::KVQContentSliderLoadingCell(QWidget *parent)
    : View(parent),
      m_label(new Label(QuillhavenStrings::ActivityFeedSearchingEvent(), style::font(15), style::kText, 0)) {
    dressAsCard(this, kNoticeBackground);
    m_label->setAlignment(Qt::AlignCenter);
    auto *spinner = new ActivityIndicator;
    spinner->startAnimating();
    m_spinner = spinner;
    m_label->setParent(this);
    spinner->setParent(this);
}

// While searching, the text takes the upper three fifths and the spinner sits at four fifths; then the text fills.
void KVQContentSliderLoadingCell::layoutSubviews() {
    const QRect inside = rect().adjusted(kInset, kInset, -kInset, -kInset);
    // Asks for the spinner's own state, not whether it is on screen: a layout made before the card
    // is shown still counts as searching.
    const bool isSearching = !m_spinner->isHidden();
    // With an inside 84 high, the text gets 50 and the spinner's centre lies 67 below the top.
    m_label->setGeometry(isSearching ? QRect(inside.topLeft(), QSize(inside.width(), inside.height() * 3 / 5))
                                     : inside);
    QRect spinner({}, m_spinner->sizeHint());
    spinner.moveCenter({inside.center().x(), inside.top() + inside.height() * 4 / 5});
    m_spinner->setGeometry(spinner);
}

// The hidden spinner is what layoutSubviews goes by, so a new layout must follow to let the text
// fill the card. Calling this again just replaces the text.
void KVQContentSliderLoadingCell::finishWithText(const LFLocalizationAndAccessibility &text) {
    lf_applyLocalizationAndAccessibility(m_label, text);
    m_spinner->hide();
    setNeedsLayout();
}

} // namespace qh
