/*
 * Shows the section headers of the game lists and handles the opening and closing of a category. A
 * header is given its view model through setViewModel and copies the texts out in configureView,
 * while colours are set in themeView. For a category, a tap or a key press changes the state,
 * starts the arrow turning and then tells the delegate. When the table replaces the header during
 * the turn, turnOnFrom lets the new one carry on from the old one's angle.
 */
#include "features/game_screen/GameHeaderViews.h"

#include "features/game_screen/GameRows.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "theme/Stylesheet.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

#include <numbers>

namespace qh {
namespace {

constexpr int kHeaderHeight = 44;
const QString kFilledCheckPath = u"game/icon-filled-check.png"_s;
const QString kArrowPath = u"game/icon-arrow.png"_s;

} // namespace

LFThemingView::LFThemingView() {
    // While this constructor runs, a call reaches only the empty themeView of this class. Derived
    // headers get their colours when layoutSubviews calls it again.
    followTheme(this, [this] { themeView(); });
}

void LFSectionHeaderView::setViewModel(const LFGameEntityCellViewModel::Ptr &viewModel) {
    // Unlike the cells, a header neither becomes the model's delegate nor starts a load, so its
    // model must have its data ready.
    m_viewModel = viewModel;
    configureView();
}

LFThemedTextHeaderView::LFThemedTextHeaderView() : m_textLabel(new Label({}, style::boldFont(13), style::kText)) {
    setFixedHeight(36);
    row({grow(m_textLabel)}).margins(style::kMargin, 0).into(this);
}

void LFThemedTextHeaderView::themeView() {
    setBackgroundColor(themeColor(themeKey::kListSectionHeaderBase, style::kGroupedBackground));
    m_textLabel->setTextColor(themeColor(themeKey::kListSectionHeaderText, style::kSecondaryText));
}

void LFThemedTextHeaderView::configureView() {
    if (const auto header = std::dynamic_pointer_cast<LFThemedHeaderViewModel>(viewModel()))
        m_textLabel->setText(header->text);
}

LFCategoryHeaderView::LFCategoryHeaderView()
    : m_categoryNameLabel(new Label({}, style::mediumFont(16), lf_darkGrayColor())), m_completionImage(new ImageView) {
    setFixedHeight(kHeaderHeight + 8);
    // Lets the header take the keyboard focus, without which keyPressEvent would not be reached.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setHairlines(Qt::BottomEdge);
    onTap(this, [this] { headerTapped(); });
    m_completionImage->setFixedSize(20, 20);
    // The arrow is drawn at the right-hand end; the space keeps the texts clear of it.
    row({m_categoryNameLabel, centered(m_completionImage), stretch(), space(24)})
        .spacing(8)
        .margins(style::kMargin, 0)
        .into(this);
}

namespace {

constexpr Seconds kHalfTurn{0.25};

qreal turnOf(LFCategoryHeaderViewExpansionState state) {
    return state == LFCategoryHeaderViewExpansionState::Expanded ? 1 : 0;
}

} // namespace

void LFCategoryHeaderView::setExpansionState(LFCategoryHeaderViewExpansionState state, bool animated) {
    // Setting the same state again leaves a running turn alone. The delegate is not told from
    // here, only from headerTapped.
    if (state == m_expansionState)
        return;
    m_expansionState = state;
    turnArrow(turnOf(state), durationIf(animated, kHalfTurn));
}

// The table asks for a section's header anew when its rows come or go, which a tap on the header sets off.
void LFCategoryHeaderView::turnOnFrom(const LFCategoryHeaderView &replaced, LFCategoryHeaderViewExpansionState state) {
    m_expansionState = state;
    m_arrowTurn = replaced.m_arrowTurn;
    const qreal to = turnOf(state);
    // The time shrinks with the way left, so the speed stays even. With the old arrow at 0.4 and
    // the section opening, 0.6 of a half turn remains and takes 0.6 * 0.25 = 0.15 seconds.
    turnArrow(to, kHalfTurn * std::abs(to - m_arrowTurn));
}

void LFCategoryHeaderView::turnArrow(qreal to, Seconds duration) {
    // The start is taken from where the arrow is now, so a turn that is interrupted goes back
    // without a jump. From 0.6 to 0, half the progress gives 0.3.
    const qreal from = m_arrowTurn;
    m_turn.start(duration, [this, from, to](qreal progress) {
        m_arrowTurn = from + (to - from) * progress;
        update();
    });
}

void LFCategoryHeaderView::headerTapped() {
    setExpansionState(m_expansionState == LFCategoryHeaderViewExpansionState::Expanded
                          ? LFCategoryHeaderViewExpansionState::Collapsed
                          : LFCategoryHeaderViewExpansionState::Expanded,
                      true);
    // Told last, when the new state is already set, as the delegate's answer may be to have this
    // header replaced.
    if (LFCategoryHeaderViewDelegate *section = m_delegate.get())
        section->headerExpansionStateChanged(*this, m_expansionState);
}

void LFCategoryHeaderView::themeView() {
    setBackgroundColor(style::kBackground);
    m_completionImage->setImage(
        lf_bundleImageNamed(kFilledCheckPath).tinted(themeMarkColor(themeKey::kListSectionHeaderBase)));
}

void LFCategoryHeaderView::configureView() {
    const auto header = std::dynamic_pointer_cast<LFCategoryHeaderViewModel>(viewModel());
    if (!header)
        return;
    const bool complete = header->categoryComplete();
    m_categoryNameLabel->setText(header->categoryName().value_or(QString()));
    m_categoryNameLabel->setTextColor(complete ? lf_mediumGrayColor() : lf_darkGrayColor());
    m_completionImage->setHidden(!complete);
    setSpokenText(header->categoryName().value_or(QString()));
}

void LFCategoryHeaderView::draw(QPainter &painter) {
    const Image arrow = lf_bundleImageNamed(kArrowPath);
    const QSizeF size = arrow.size();
    painter.save();
    // The origin moves to the arrow's centre, so that the rotation turns it on the spot. An
    // m_arrowTurn of 0.5 gives 90 degrees.
    painter.translate(width() - style::kMargin - size.width() / 2, height() / 2.0);
    painter.rotate(m_arrowTurn * 180);
    arrow.paint(painter, QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), lf_mediumGrayColor());
    painter.restore();
}

void LFCategoryHeaderView::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        headerTapped();
    else
        LFSectionHeaderView::keyPressEvent(event);
}

} // namespace qh
