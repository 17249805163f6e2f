/*
 * Keeps a sorted list of cards and lays them out either as a cascade or as a column, with a button
 * at the last card's corner once there are two or more. A change of cards made through
 * setCardViews() or addCardView() is sorted, gets a first pass of showing and hiding, and then
 * asks for a layout, which sets the geometry from m_isExpanded. A press of the button does not
 * flip that state: it goes to the row's expand delegate, and toggleExpandContract() has to be
 * called for the switch. Cards are borrowed and leave through cleanUpWithReuseDelegate().
 */
#include "features/agenda/timeline/KVQMyScheduleCardStackView.h"

#include "features/agenda/timeline/KVQMyScheduleCardView.h"
#include "features/agenda/timeline/KVQMyScheduleCell.h"
#include "features/agenda/timeline/KVQMyScheduleTableView.h"
#include "kit/controls/Button.h"
#include "theme/images/Images.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace qh {
namespace {

constexpr QColor kButtonBorder{0, 0, 0, 40};
constexpr QColor kButtonTint{110, 110, 110};

// Orders by start, then end, then title. A card without an item goes behind those with one, and
// two such cards count as equal, since false > false is false; that keeps the strict order which
// sorting needs.
bool precedes(const KVQMyScheduleCardView *left, const KVQMyScheduleCardView *right) {
    static const QCollator titles = [] {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator;
    }();
    const auto &a = left->scheduleItem();
    const auto &b = right->scheduleItem();
    if (!a || !b)
        return a.has_value() > b.has_value();
    if (a->startDatetime != b->startDatetime)
        return a->startDatetime < b->startDatetime;
    if (a->endDatetime != b->endDatetime)
        return a->endDatetime < b->endDatetime;
    // A missing title compares as an empty one. Titles that differ only in case compare as equal,
    // so the sort leaves such cards in the order in which they came.
    return titles.compare(a->activityName.value_or(QString()), b->activityName.value_or(QString())) < 0;
}

} // namespace

KVQMyScheduleCardStackView::KVQMyScheduleCardStackView(QWidget *parent)
    : View(parent), m_expandContractButton(new Button(this)) {
    resize(KVQMyScheduleCardView::defaultSize());
    // Hidden explicitly, because Qt shows a child together with its parent unless the child was
    // hidden by a call.
    m_expandContractButton->hide();
    m_expandContractButton->setObjectName(u"my_schedule_card_stack_button"_s);
    m_expandContractButton->setBackgroundColor(Qt::white);
    m_expandContractButton->setCornerRadius(Surface::kRound);
    m_expandContractButton->setBorder(kButtonBorder, 0.5);
    m_expandContractButton->setTitleColor(kButtonTint);
    m_expandContractButton->tapped.connect(this, [this] { expandContractButtonPushed(); });
    changeButtonImageForCurrentState();
}

KVQMyScheduleCell *KVQMyScheduleCardStackView::cellRef() const {
    // The cast holds because setCellRef() takes nothing but a KVQMyScheduleCell. The guarded
    // pointer turns null when the row is destroyed, so callers must test the result.
    return static_cast<KVQMyScheduleCell *>(m_cellRef.data());
}

void KVQMyScheduleCardStackView::setCellRef(KVQMyScheduleCell *cell) {
    m_cellRef = cell;
}

// Must run after each change of m_isExpanded, which picks both the pictures and the accessible
// name. The button takes the size of the normal picture, and layoutSubviews() reads that size to
// place it.
void KVQMyScheduleCardStackView::changeButtonImageForCurrentState() {
    const QString name = m_isExpanded ? u"toolbar/schedule-contract"_s : u"toolbar/schedule-expand"_s;
    const Image image = lf_bundleImageNamed(name + u".png"_s);
    m_expandContractButton->setImage(image);
    m_expandContractButton->setImage(lf_bundleImageNamed(name + u"-down.png"_s), ControlState::Highlighted);
    m_expandContractButton->setImage(lf_bundleImageNamed(name + u"-down.png"_s), ControlState::Selected);
    m_expandContractButton->setAccessibleName(m_isExpanded ? u"Contract"_s : u"Expand"_s);
    m_expandContractButton->resize(image.size().toSize());
}

void KVQMyScheduleCardStackView::setCardViews(const QList<KVQMyScheduleCardView *> &cards) {
    m_cardViews = cards;
    // Null entries go here, so the loops below can use each card without a test.
    m_cardViews.removeAll(nullptr);
    // Comes before the sorting, because cullSubviews() raises the button only if it is not hidden.
    // With a single card it is layoutSubviews() that hides the button.
    if (m_cardViews.size() > 1)
        m_expandContractButton->show();
    sortCards();
}

void KVQMyScheduleCardStackView::addCardView(KVQMyScheduleCardView *card) {
    if (card)
        setCardViews(m_cardViews + QList{card});
}

void KVQMyScheduleCardStackView::sortCards() {
    std::ranges::stable_sort(m_cardViews, precedes);
    cullSubviews();
    setNeedsLayout();
}

bool KVQMyScheduleCardStackView::isShown(const KVQMyScheduleCardView *card) const {
    // isHidden() looks at the card's own flag, so the answer holds even while the stack or its row
    // is not visible; isVisible() would be false then.
    return card->parentWidget() == this && !card->isHidden();
}

void KVQMyScheduleCardStackView::showCard(KVQMyScheduleCardView *card) {
    // In Qt a change of parent hides the widget, so show() has to follow it.
    if (card->parentWidget() != this)
        card->setParent(this);
    card->show();
}

// A first pass ahead of the layout: it takes in and shows the cards at the front and hides those
// far behind. layoutSubviews() then has the last word, and its contracted branch relies on the
// front cards having been shown already.
void KVQMyScheduleCardStackView::cullSubviews() {
    for (qsizetype position = 0; position < m_cardViews.size(); ++position) {
        KVQMyScheduleCardView *card = m_cardViews[position];
        if (position <= kMaximumCascade && !isShown(card))
            showCard(card);
        else if (position > kMaximumCascade)
            card->hide();
    }
    // Cards that have just become children lie above the button until it is raised again.
    if (!m_expandContractButton->isHidden())
        m_expandContractButton->raise();
}

// Searches from the back. With five cards in a laid-out cascade, positions 3 and 4 are hidden, so
// the card at position 2 is returned.
KVQMyScheduleCardView *KVQMyScheduleCardStackView::lastCard() const {
    for (auto card = m_cardViews.crbegin(); card != m_cardViews.crend(); ++card) {
        if (isShown(*card))
            return *card;
    }
    return nullptr;
}

// Rows are exactly as tall as their cards, and a widget cannot draw outside its row, so the cards give up the few
// points that the cascade, the gaps and the button would otherwise hang below the row.
void KVQMyScheduleCardStackView::layoutSubviews() {
    const auto count = int(m_cardViews.size());
    if (count == 0)
        return;
    const bool hasButton = count > 1;
    if (!hasButton)
        m_expandContractButton->hide();
    const int room = height() - (hasButton ? kButtonOverhang : 0);

    if (m_isExpanded) {
        const int natural = std::accumulate(m_cardViews.cbegin(), m_cardViews.cend(), 0, [](int sum, const auto *card) {
            return sum + card->cardDefaultSize().height();
        });
        // Cards shrink to fit but never grow. Two cards of 80 in a stack 147 high have a room of
        // 145; less one gap of 5 that leaves 140 for 160, a scale of 0.875, so each is 70 high.
        // The lower bound of 1 avoids a division by zero.
        const qreal scale = std::min(1.0, qreal(room - kCardSpacing * (count - 1)) / std::max(1, natural));
        int top = 0;
        for (KVQMyScheduleCardView *card : std::as_const(m_cardViews)) {
            showCard(card);
            card->setGeometry(0, top, width(), qRound(card->cardDefaultSize().height() * scale));
            // QRect::bottom() is the last row inside the rectangle, hence the 1: a card 70 high at
            // 0 has its bottom at 69, and the next one starts at 75.
            top = card->geometry().bottom() + 1 + kCardSpacing;
        }
    } else {
        // What the cards give up in width. Three cards lose 6, so the last one, shifted by 4, ends
        // 2 before the right edge, which is the room the button needs; from four cards on the loss
        // is 8.
        const int inset = count <= kMaximumCascade ? kCascadeStep * count : 8;
        const int shown = std::min(count, kMaximumCascade);
        // Every visible card has the same height. Three cards in a height of 86 have a room of 84
        // and are 80 high; the last one, at 4, ends at 84.
        const int cardHeight = room - kCascadeStep * (shown - 1);
        for (int position = 0; position < count; ++position) {
            KVQMyScheduleCardView *card = m_cardViews[position];
            if (position >= kMaximumCascade) {
                card->hide();
                continue;
            }
            const int offset = kCascadeStep * position;
            card->setGeometry(offset, offset, width() - inset, cardHeight);
        }
        // Raised from the back to the front, so that the earliest card ends up on top.
        for (int position = shown - 1; position >= 0; --position)
            m_cardViews[position]->raise();
    }

    // Runs after the cards have their places, because the button hangs from the lower right corner
    // of the last shown card and reaches 2 points beyond it both ways.
    if (KVQMyScheduleCardView *last = lastCard(); last && hasButton) {
        const QRect card = last->geometry();
        const QSize size = m_expandContractButton->size();
        m_expandContractButton->setGeometry(card.right() + 1 + kButtonOverhang - size.width(),
                                            card.bottom() + 1 + kButtonOverhang - size.height(), size.width(),
                                            size.height());
        m_expandContractButton->show();
        m_expandContractButton->raise();
    }
}

void KVQMyScheduleCardStackView::toggleExpandContract() {
    m_isExpanded = !m_isExpanded;
    setNeedsLayout();
}

// Sends the wanted state, so a contracted stack sends true. Without a row or a delegate the press
// has no effect.
void KVQMyScheduleCardStackView::expandContractButtonPushed() {
    if (KVQMyScheduleCell *cell = cellRef(); cell && cell->expandDelegate())
        cell->expandDelegate()->scheduleCellStackButtonPushed(*cell, !m_isExpanded);
}

void KVQMyScheduleCardStackView::cleanUpWithReuseDelegate(KVQMyScheduleCellReuseDelegate *reuseDelegate) {
    // Stands in for a missing delegate, so that the loop can push without a test.
    KVQMyScheduleCellReuseDelegate fallback;
    KVQMyScheduleCellReuseDelegate &pool = reuseDelegate ? *reuseDelegate : fallback;
    // The list is emptied before the first card is handed over, so the stack no longer holds a
    // card that the pool already has.
    for (KVQMyScheduleCardView *card : std::exchange(m_cardViews, {})) {
        card->hide();
        pool.pushCardViewForReuse(card);
    }
    m_expandContractButton->hide();
    m_isExpanded = false;
    m_cellRef = nullptr;
    // Comes after the reset of m_isExpanded, so that the next use starts with the expand picture.
    changeButtonImageForCurrentState();
}

} // namespace qh
