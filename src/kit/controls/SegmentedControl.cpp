/*
 * Puts a row of buttons over a drawn marker that shows which one is selected. A tap or an arrow
 * key goes through choose(), which selects with a slide and then notifies changed; code that calls
 * setSelectedIndex() gets the same result without the signal. m_selectedIndex changes at once,
 * while m_markerPosition, counted in segments, follows as the animation runs. The titles therefore
 * switch style immediately and the marker catches up.
 */
#include "kit/controls/SegmentedControl.h"

#include "kit/controls/Button.h"

#include <QKeyEvent>
#include <QPainter>

namespace qh {

namespace {

constexpr int kHeight = 32;
constexpr int kRim = 2;

} // namespace

SegmentedControl::SegmentedControl(const QStringList &titles, QWidget *parent) : View(style::kFill, parent) {
    setCornerRadius(9);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTitles(titles);
}

void SegmentedControl::setTitles(const QStringList &titles) {
    // Buttons are added and removed only at the end of the list, so the index captured by each tap
    // handler stays right. A dropped button remains a child until the event loop deletes it, so it
    // is hidden first.
    while (m_segments.size() > titles.size()) {
        m_segments.last()->hide();
        m_segments.takeLast()->deleteLater();
    }
    for (int index = numberOfSegments(); index < titles.size(); ++index) {
        auto *button = m_segments.emplace_back(new Button(this));
        button->setFocusPolicy(Qt::NoFocus);
        button->setContentsMargins(12, 0, 12, 0);
        button->tapped.connect(this, [this, index] { choose(index); });
        button->show();
    }
    for (int index = 0; index < titles.size(); ++index)
        m_segments[index]->setTitle(titles[index]);
    // Needed even when the index stays the same, since it styles the new buttons. An index that is
    // gone becomes 0; with no titles, segment(0) is null and the selection ends as -1.
    setSelectedIndex(segment(m_selectedIndex) ? m_selectedIndex : 0);
    layoutSubviews();
    updateGeometry();
}

void SegmentedControl::setSelectedIndex(int index, bool animated) {
    const bool hadMarker = m_selectedIndex >= 0;
    m_selectedIndex = segment(index) ? index : -1;
    styleSegments();
    m_slide.stop();
    // Starts from where the marker is now, so an interrupted slide goes on without a jump: from 0
    // to 2, a progress of 0.5 puts it at 1.
    m_slide.start(durationIf(animated && hadMarker, kFadeDuration), [this, from = m_markerPosition](qreal progress) {
        m_markerPosition = std::lerp(from, qreal(m_selectedIndex), progress);
        update();
    });
}

void SegmentedControl::setColors(const QColor &marker, const QColor &selectedTitle, const QColor &title) {
    m_markerColor = marker;
    m_selectedTitleColor = selectedTitle;
    m_titleColor = title;
    styleSegments();
    update();
}

QSize SegmentedControl::sizeHint() const {
    int widest = 0;
    for (const Button *button : m_segments)
        widest = std::max(widest, button->sizeHint().width());
    return {widest * numberOfSegments() + 2 * kRim, kHeight};
}

QSize SegmentedControl::minimumSizeHint() const {
    return {kHeight * numberOfSegments(), kHeight};
}

void SegmentedControl::choose(int index) {
    if (index == m_selectedIndex)
        return;
    setSelectedIndex(index, true);
    changed.notify(index);
}

void SegmentedControl::styleSegments() {
    for (int index = 0; index < numberOfSegments(); ++index) {
        const bool isSelected = index == m_selectedIndex;
        m_segments[index]->setSelected(isSelected);
        m_segments[index]->setFont(isSelected ? style::boldFont(13) : style::mediumFont(13));
        m_segments[index]->setTitleColor(isSelected ? m_selectedTitleColor : m_titleColor);
        m_segments[index]->setAccessibleDescription(isSelected ? u"Selected"_s : QString());
    }
    setAccessibleDescription(m_selectedIndex >= 0 ? m_segments[m_selectedIndex]->title() : QString());
}

void SegmentedControl::layoutSubviews() {
    // Each edge is computed from the whole width, so rounding never leaves a gap: a width of 104
    // with three segments gives edges at 2, 35, 68 and 102.
    const auto edge = [this](int index) { return kRim + (width() - 2 * kRim) * index / numberOfSegments(); };
    for (int index = 0; index < numberOfSegments(); ++index)
        m_segments[index]->setGeometry(edge(index), 0, edge(index + 1) - edge(index), height());
}

void SegmentedControl::draw(QPainter &painter) {
    // Also guards the division below, as a control without segments has no selection.
    if (m_selectedIndex < 0)
        return;
    const qreal segmentWidth = qreal(width() - 2 * kRim) / numberOfSegments();
    const QRectF marker(kRim + m_markerPosition * segmentWidth, kRim, segmentWidth, height() - 2 * kRim);
    const qreal radius = std::max(0.0, effectiveCornerRadius() - kRim);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style::kHighlight);
    painter.drawRoundedRect(marker.adjusted(-0.5, 0, 0.5, 1), radius, radius);
    painter.setBrush(m_markerColor);
    painter.drawRoundedRect(marker, radius, radius);
}

void SegmentedControl::keyPressEvent(QKeyEvent *event) {
    const int direction = (event->key() == Qt::Key_Right) - (event->key() == Qt::Key_Left);
    event->setAccepted(direction != 0);
    // Steps over disabled segments and stops at either end without wrapping. With nothing
    // selected, Right starts at segment 0.
    for (int index = m_selectedIndex + direction; direction != 0 && segment(index); index += direction) {
        if (segment(index)->isEnabled())
            return choose(index);
    }
}

} // namespace qh
