/*
 * Makes up one row of the timeline from a painted dot, an optional caret and a borrowed stack of
 * cards. A stack comes in through setCardStackView() and leaves through cleanUpCardStack(), which
 * reuse of the row calls. The dot stays with the row for good, while the caret is made on demand
 * and deleted on reuse.
 */
#include "features/agenda/timeline/KVQMyScheduleCell.h"

#include "features/agenda/timeline/KVQMyScheduleCardStackView.h"
#include "features/agenda/timeline/KVQMyScheduleTableView.h"
#include "kit/controls/ImageView.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

#include <QPainter>

namespace qh {
namespace {

constexpr int kDotViewSize = 15;
constexpr int kDotSize = 4;
/// The dot sits where a row of no items has its middle, so that the caret beside it stays inside the row.
constexpr int kDotTop = 8;
/// The caret's point sits this much above the middle of the dot's view.
constexpr int kCaretRise = 4;

} // namespace

KVQMyScheduleDotView::KVQMyScheduleDotView(QWidget *parent) : View(parent) {
    resize(kDotViewSize, kDotViewSize);
    // Clicks on the dot go through to the row beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    followTheme(this, [this] { themeColorsChanged(); });
}

void KVQMyScheduleDotView::themeColorsChanged() {
    m_darkColor = themeColor(themeKey::kDetailSectionHeaderText, style::kSecondaryText);
    m_lightColor = m_darkColor;
    // The light dot has a fifth of the dark one's opacity: 1.0 becomes 0.2.
    m_lightColor.setAlphaF(m_darkColor.alphaF() / 5);
    update();
}

void KVQMyScheduleDotView::setDotType(int type) {
    m_dotType = type;
    update();
}

void KVQMyScheduleDotView::draw(QPainter &painter) {
    if (m_dotType == None)
        return;
    painter.setPen(Qt::NoPen);
    // A type other than Light or None is drawn dark.
    painter.setBrush(m_dotType == Light ? m_lightColor : m_darkColor);
    painter.drawEllipse(QRectF(0, 0, kDotSize, kDotSize));
}

KVQMyScheduleCell::KVQMyScheduleCell(QWidget *parent) : Cell(parent), m_dotView(new KVQMyScheduleDotView(this)) {
    setHighlightColor(style::kClear);
    setBackgroundColor(style::kClear);
}

KVQMyScheduleCell::~KVQMyScheduleCell() = default;

void KVQMyScheduleCell::layoutSubviews() {
    m_dotView->move(kDotLeft, kDotTop);
    if (m_timeCaret) {
        const QSize caret = m_timeCaret->sizeHint();
        // The dot's view covers 8 to 22, so its centre is 15 and the caret's middle 11; a caret 10
        // high starts at 6.
        const int middle = m_dotView->geometry().center().y() - kCaretRise;
        m_timeCaret->setGeometry(0, middle - caret.height() / 2, caret.width(), caret.height());
        m_timeCaret->raise();
    }
    if (m_cardStackView) {
        m_cardStackView->setGeometry(kStackLeft, kStackTop, width() - kStackLeft - kStackTrailing,
                                     height() - kStackTop);
    }
}

// Does not give back a stack set earlier; cleanUpCardStack() has to do that first. Null just makes
// the row forget its stack.
void KVQMyScheduleCell::setCardStackView(KVQMyScheduleCardStackView *stack) {
    m_cardStackView = stack;
    if (!stack)
        return;
    // Lets the stack's button find the row whose delegate it has to ask.
    stack->setCellRef(this);
    stack->setParent(this);
    stack->setGeometry(kStackLeft, kStackTop, width() - kStackLeft - kStackTrailing, stack->height());
    // Needed because both the change of parent and the earlier clean-up hide the stack.
    stack->show();
    setNeedsLayout();
}

void KVQMyScheduleCell::drawDotOfType(int type) {
    m_dotView->setDotType(type);
}

void KVQMyScheduleCell::addTimeCaret() {
    // A second call keeps the existing caret and only brings it to the front.
    if (!m_timeCaret) {
        m_timeCaret = new ImageView(lf_bundleImageNamed(u"toolbar/time-indicator.png"_s));
        m_timeCaret->setObjectName(u"my_schedule_time_caret"_s);
        m_timeCaret->setParent(this);
        m_timeCaret->show();
    }
    m_timeCaret->raise();
    setNeedsLayout();
}

void KVQMyScheduleCell::cleanUpCardStack() {
    KVQMyScheduleCardStackView *stack = m_cardStackView;
    if (!stack)
        return;
    stack->hide();
    KVQMyScheduleCellReuseDelegate fallback;
    KVQMyScheduleCellReuseDelegate &pool = reuseDelegate() ? *reuseDelegate() : fallback;
    // The cards go back before the stack does, so the pool receives a stack that is already empty,
    // contracted and tied to no row.
    stack->cleanUpWithReuseDelegate(&pool);
    pool.pushCardStackForReuse(stack);
    // The stack may serve another row from now on, so this one must not lay it out again.
    m_cardStackView = nullptr;
}

void KVQMyScheduleCell::prepareForReuse() {
    cleanUpCardStack();
    // Deleting the caret clears the guarded pointer, and a later addTimeCaret() then makes a new
    // one. The dot keeps its type until it is set again.
    if (m_timeCaret)
        delete m_timeCaret.data();
}

} // namespace qh
