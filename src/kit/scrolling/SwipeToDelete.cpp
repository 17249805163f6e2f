/*
 * Moves one table row sideways by m_uncovered pixels and keeps a button in the room this opens. A
 * row comes in through take(), either from a leftward pan or from open(), and then m_row stays set
 * until close(false) clears it. Every change of the width goes through uncover(), whether a drag
 * or the m_slide animation asks for it. An animated close only starts a slide to 0, whose end
 * calls close(false).
 */
#include "kit/scrolling/SwipeToDelete.h"

#include "kit/controls/Button.h"
#include "kit/gestures/Gesture.h"
#include "kit/scrolling/TableView.h"

namespace qh {

namespace {

constexpr qreal kFlickSpeed = 250;

} // namespace

SwipeToDelete::SwipeToDelete(TableView &table)
    : QObject(&table), m_table(table), m_pan(new PanGesture(&table, Qt::Horizontal)), m_shield(new View(&table)),
      m_button(new Button(m_shield)) {
    m_shield->hide();
    (new TapGesture(m_shield))->tapped.connect(this, [this] { close(true); });
    table.didScroll.connect(this, [this] { close(false); });

    m_button->setBackgroundColor(style::kDestructive);
    m_button->setTitleColor(Qt::white);
    m_button->setFont(style::mediumFont(15));
    m_button->setContentsMargins(18, 0, 18, 0);
    m_button->tapped.connect(this, [this] {
        // The row is copied first because close() clears m_row, and it is checked again before the
        // data source is asked to delete it.
        const auto row = m_row;
        close(false);
        if (row && m_table.isValidIndexPath(*row))
            m_table.m_dataSource->deleteRow(m_table, *row);
    });

    m_pan->shouldBegin = [this] {
        // While a row is open a pan in either direction continues with it. Otherwise only a
        // leftward one begins, and take() has then already made the row under the press the open
        // one.
        return m_row || (m_pan->translation().x() < 0 &&
                         take(m_table.indexPathAt(m_pan->startLocation() + m_table.contentOffset())));
    };
    m_pan->began.connect(this, [this] {
        m_slide.stop();
        m_uncoveredAtPress = m_uncovered;
    });
    m_pan->moved.connect(this, [this] {
        const int wanted = std::max(0, m_uncoveredAtPress - qRound(m_pan->translation().x()));
        // Beyond the button's width the row follows at a quarter of the speed: with a width of 80,
        // a wanted 120 gives 120 - 40 * 3 / 4 = 90.
        uncover(wanted - std::max(0, wanted - openWidth()) * 3 / 4);
    });
    m_pan->ended.connect(this, [this] { endSwipe(); });
}

bool SwipeToDelete::open(IndexPath row) {
    if (!take(row))
        return false;
    slideTo(openWidth());
    m_button->setFocus(Qt::TabFocusReason);
    return true;
}

void SwipeToDelete::close(bool animated) {
    if (!m_row)
        return;
    if (animated) {
        slideTo(0);
        return;
    }
    m_slide.stop();
    // The row must be put back before m_row is cleared, since uncover() does nothing without one.
    uncover(0);
    m_row.reset();
    if (m_button->hasFocus())
        m_table.setFocus(Qt::TabFocusReason);
    m_shield->hide();
}

bool SwipeToDelete::take(std::optional<IndexPath> row) {
    if (!row || !m_table.cellAt(*row) || !m_table.m_dataSource->canDeleteRow(m_table, *row))
        return false;
    // The row that was open goes back to its place before m_row names another.
    close(false);
    m_row = row;
    m_button->setTitle(m_table.m_delegate->titleForDeleteButton(m_table, *row));
    m_shield->setGeometry(m_table.rect());
    uncover(0);
    m_shield->raise();
    m_shield->show();
    return true;
}

void SwipeToDelete::endSwipe() {
    const qreal speed = -m_pan->velocity().x();
    // A flick decides by its direction alone; a slower release opens when more than half the
    // button is uncovered. A scroll may have closed the row during the pan, hence the check of
    // m_row.
    const bool opens = std::abs(speed) > kFlickSpeed ? speed > 0 : m_uncovered > openWidth() / 2;
    if (m_row)
        slideTo(opens ? openWidth() : 0);
}

void SwipeToDelete::slideTo(int uncovered) {
    m_slide.stop();
    m_slide.start(
        kFadeDuration,
        [this, from = m_uncovered, uncovered](qreal progress) {
            uncover(qRound(from + (uncovered - from) * progress));
        },
        [this, uncovered] {
            if (uncovered == 0)
                close(false);
        });
}

void SwipeToDelete::uncover(int width) {
    if (!m_row)
        return;
    m_uncovered = width;
    m_table.setSidewaysShift(*m_row, -width);
    if (const auto row = m_table.itemLayout().attributesForItem(*m_row)) {
        const QRect frame = row->frame.translated(-m_table.contentOffset());
        // The button starts where the row now ends and is never squeezed: with 30 of 80 pixels
        // uncovered it runs 50 past the row's own right edge.
        m_button->setGeometry(frame.right() + 1 - width, frame.top(), std::max(width, openWidth()), frame.height());
    }
}

int SwipeToDelete::openWidth() const {
    return m_button->sizeHint().width();
}

} // namespace qh
