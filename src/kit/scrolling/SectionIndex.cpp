/*
 * Shares the height of a strip out among its titles in slots of equal pitch, and turns a press, a
 * drag or a typed title into a chosen notification. Touching, drawing and rectForTitle() all go by
 * pitch() and firstTop(), so a touch picks the title drawn under it. Without titles the strip is
 * hidden.
 */
#include "kit/scrolling/SectionIndex.h"

#include "kit/gestures/Gesture.h"

#include <QPainter>
#include <QtMath>

namespace qh {

namespace {

constexpr qreal kWidestPitch = 17;
constexpr qreal kLegiblePitch = 11;

} // namespace

SectionIndex::SectionIndex(QWidget *parent) : View(parent) {
    setAccessibleName(u"Section index"_s);
    setFont(style::boldFont(11));
    hide();

    auto *pan = new PanGesture(this);
    pan->beginsAtPress = [] { return true; };
    // Past either end the nearest title is taken. A drag within one slot reports the same title
    // again at each move.
    const auto follow = [this, pan] {
        if (m_titles.isEmpty())
            return;
        const int index = std::clamp(qFloor((pan->location().y() - firstTop()) / pitch()), 0, int(m_titles.size()) - 1);
        chosen.notify(m_titles[index], index);
    };
    pan->began.connect(this, [this, follow] {
        setBackgroundColor(m_trackingBackground);
        follow();
    });
    pan->moved.connect(this, follow);
    pan->ended.connect(this, [this] { setBackgroundColor(m_restingBackground); });
}

void SectionIndex::setTitles(const QStringList &titles) {
    m_titles = titles;
    setHidden(titles.isEmpty());
    update();
}

void SectionIndex::setColor(const QColor &color) {
    m_color = color;
    update();
}

void SectionIndex::setBackgroundColors(const QColor &resting, const QColor &tracking) {
    m_restingBackground = resting;
    m_trackingBackground = tracking;
    setBackgroundColor(resting);
}

bool SectionIndex::choose(const QString &title) {
    // Typed text is put in capitals for the lookup, so "m" finds "M"; blank text, as an arrow key
    // gives, finds nothing.
    const int index = title.trimmed().isEmpty() ? -1 : int(m_titles.indexOf(title.toUpper()));
    if (index >= 0)
        chosen.notify(m_titles[index], index);
    return index >= 0;
}

qreal SectionIndex::pitch() const {
    return std::clamp((height() - 16.0) / qreal(m_titles.size()), 0.1, kWidestPitch);
}

qreal SectionIndex::firstTop() const {
    return (height() - pitch() * qreal(m_titles.size())) / 2;
}

QRectF SectionIndex::slot(int index) const {
    return {4, firstTop() + index * pitch(), width() - 4.0, pitch()};
}

QRectF SectionIndex::rectForTitle(const QString &title) const {
    const int index = int(m_titles.indexOf(title));
    return index < 0 ? QRectF() : slot(index);
}

void SectionIndex::draw(QPainter &painter) {
    painter.setPen(m_color);
    // With 36 titles in a height of 376 the pitch is 360 / 36 = 10, so qCeil(11 / 10) = 2 draws
    // every other title; the ones between can still be touched.
    for (int index = 0; index < m_titles.size(); index += qCeil(kLegiblePitch / pitch()))
        painter.drawText(slot(index), Qt::AlignCenter | Qt::TextDontClip, m_titles[index]);
}

} // namespace qh
