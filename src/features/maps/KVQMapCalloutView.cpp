/*
 * Draws a map pin's speech bubble and opens the page behind it on a tap. A single bubble stacks up
 * to three labels, made when first asked for, while the table bubble shows a list whose rows take
 * the taps instead. Outline, shadow and tap area derive from the frame's size, the stem's x and
 * the strip below the body, so a change to one of these has to be followed through the others.
 * Showing the bubble starts a pop, in which a graphics effect scales the finished picture, and
 * taps open nothing until it ends. Set the stem's x and the animation delay before the bubble is
 * shown.
 */
#include "features/maps/KVQMapCalloutView.h"

#include "features/maps/KVQMapAnnotationView.h"
#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "kit/overlays/Shadow.h"
#include "model/DetailUrl.h"
#include "navigation/routes/Routes.h"
#include "platform/Device.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainterPath>

namespace qh {
namespace {

const QString kBubbleIdentifier = u"map_bubble_view"_s;
const QString kBubbleCellIdentifier = u"map_bubble_view_cell"_s;
constexpr int kTextLeft = 10;
constexpr int kTextTop = 4;
constexpr qreal kCornerRadius = 7;
// Half a point less than kCornerRadius, because the gloss starts 1 point inside the bounds and the
// body's outline half a point. Both corners then share a centre: 1 + 6.5 and 0.5 + 7 are both 7.5.
constexpr qreal kGlossTopRadius = 6.5;
constexpr QSizeF kGlossBottomRadii{14, 3};
constexpr qreal kShadowBlur = 6;
/// How far a list's table keeps above the foot of the body.
constexpr int kTableInset = 3;
/// The frame's strip below the body, which holds the stem and the shadow.
constexpr int kBelowBody = 3 - KVQMapCalloutView::kOffsetFromParentY + 6;
// Ties the drawing to the tip position the header promises. The strip is 3 + 8 + 6 = 17 high, the
// outline is shifted down by 0.5 and the stem is drawn at half its nominal height, 7.5, which
// leaves 17 - 0.5 - 7.5 = 9.
static_assert(kBelowBody - 0.5 - KVQMapCalloutView::kStemSize.height() / 2.0 == KVQMapCalloutView::kStemTipAboveFoot);

Label *whiteLabel(QWidget *parent, const QFont &font) {
    auto *label = new Label({}, font, Qt::white);
    label->setParent(parent);
    label->setElideMode(Qt::ElideRight);
    return label;
}

/// A line of the bubble, its letters lifted by a hard black shadow a point above them.
Label *bubbleLine(QWidget *parent, const QFont &font, qreal minimumScaleFactor) {
    Label *label = whiteLabel(parent, font);
    label->setMinimumScaleFactor(minimumScaleFactor);
    auto *shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(0);
    shadow->setOffset(0, -1);
    shadow->setColor(Qt::black);
    label->setGraphicsEffect(shadow);
    return label;
}

/// The body with its stem, inside the bubble's bounds.
QPainterPath bubbleOutline(const QRectF &bounds, qreal tipX) {
    // The half point centres the one-point pen within whole points: at a width of 310 the outline
    // runs from 0.5 to 309.5 and its stroke covers 0 to 310. Nothing clamps tipX, so the caller
    // must keep the stem's base clear of the round corners, here between 22.5 and 287.5, or the
    // bottom edge doubles back on itself.
    const qreal x0 = bounds.x() + 0.5, y0 = bounds.y() + 0.5;
    const qreal bodyHeight = bounds.height() - kBelowBody;
    const qreal bottom = y0 + bodyHeight, right = x0 + bounds.width() - 1;
    const qreal halfStem = KVQMapCalloutView::kStemSize.width() / 2.0;
    const qreal corner = 2 * kCornerRadius;
    QPainterPath path;
    path.moveTo(x0, y0 + kCornerRadius);
    path.lineTo(x0, bottom - kCornerRadius);
    // Qt counts arc angles anticlockwise from three o'clock, and the path runs the same way round:
    // down the left side, along the foot, up the right. So this corner starts at 180 and sweeps 90
    // to the bottom edge.
    path.arcTo(QRectF(x0, bottom - corner, corner, corner), 180, 90);
    path.lineTo(tipX - halfStem, bottom);
    path.lineTo(tipX, bottom + KVQMapCalloutView::kStemSize.height() / 2.0);
    path.lineTo(tipX + halfStem, bottom);
    path.lineTo(right - kCornerRadius, bottom);
    path.arcTo(QRectF(right - corner, bottom - corner, corner, corner), 270, 90);
    path.lineTo(right, y0 + kCornerRadius);
    path.arcTo(QRectF(right - corner, y0, corner, corner), 0, 90);
    path.lineTo(x0 + kCornerRadius, y0);
    path.arcTo(QRectF(x0, y0, corner, corner), 90, 90);
    path.closeSubpath();
    return path;
}

/// The top half's shine: round at its top corners as the body is, and curving gently into its bottom edge.
QPainterPath glossOutline(const QRectF &rect) {
    const QSizeF top(2 * kGlossTopRadius, 2 * kGlossTopRadius);
    const QSizeF bottom(2 * kGlossBottomRadii.width(), 2 * kGlossBottomRadii.height());
    QPainterPath path;
    path.moveTo(rect.left(), rect.top() + kGlossTopRadius);
    path.lineTo(rect.left(), rect.bottom() - kGlossBottomRadii.height());
    // The lower corners are quarter ellipses 14 wide and 3 high, so the ellipse's box is twice
    // that, 28 by 6, set against the corner.
    path.arcTo(QRectF(QPointF(rect.left(), rect.bottom() - bottom.height()), bottom), 180, 90);
    path.lineTo(rect.right() - kGlossBottomRadii.width(), rect.bottom());
    path.arcTo(QRectF(QPointF(rect.right() - bottom.width(), rect.bottom() - bottom.height()), bottom), 270, 90);
    path.lineTo(rect.right(), rect.top() + kGlossTopRadius);
    path.arcTo(QRectF(QPointF(rect.right() - top.width(), rect.top()), top), 0, 90);
    path.lineTo(rect.left() + kGlossTopRadius, rect.top());
    path.arcTo(QRectF(rect.topLeft(), top), 90, 90);
    path.closeSubpath();
    return path;
}

/// Draws the bubble and all it holds, its lines and rows too, scaled about a point.
class PopEffect : public QGraphicsEffect {
public:
    // Starts disabled, so that Qt paints the widget directly; animateIn() switches it on for the
    // length of the pop.
    explicit PopEffect(QObject *parent) : QGraphicsEffect(parent) { setEnabled(false); }

    void setScale(qreal scale, QPointF origin) {
        m_scale = scale;
        m_origin = origin;
        update();
    }

    QRectF boundingRectFor(const QRectF &rect) const override {
        // Past its size for a moment, it grows from the point outwards.
        constexpr qreal kLargest = 1.1;
        // The factor has to cover the largest scale animateIn() reaches, 1.1, or the picture is
        // cut off at its peak. The plain rectangle is joined in because a scaled one need not
        // contain it when the origin lies outside.
        return QRectF(m_origin + (rect.topLeft() - m_origin) * kLargest,
                      m_origin + (rect.bottomRight() - m_origin) * kLargest)
            .united(rect);
    }

protected:
    void draw(QPainter *painter) override {
        // The pop begins at zero, and stays there during a delay. Nothing is painted then, which
        // also avoids a transform that cannot be inverted.
        if (m_scale <= 0)
            return;
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the origin to zero, scales, and moves it back, so the origin itself stays put.
        // With the origin at y 97 and a scale of 0.5, the top edge at 0 lands at 48.5.
        painter->translate(m_origin);
        painter->scale(m_scale, m_scale);
        painter->translate(-m_origin);
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

private:
    qreal m_scale = 1;
    QPointF m_origin;
};

void openPageOf(const KVQMapCalloutViewItem &item) {
    // An item may yield no route or an empty one; a tap on it then does nothing.
    const MaybeText route = KVQDetailUrl(item.entityTableName, item.entityRecordOid);
    if (route && !route->isEmpty())
        KVQOpenUrl(route);
}

} // namespace

int KVQMapCalloutView::calloutWidth() {
    return Device::isTablet() ? 320 : 310;
}

KVQMapCalloutView::KVQMapCalloutView(KVQMapAnnotationView *annotationView, int, QWidget *parent)
    : View(parent), m_annotationView(annotationView) {
    setObjectName(kBubbleIdentifier);
    setAttribute(Qt::WA_TranslucentBackground);
    m_tap = onTap(this, [this] { calloutViewWasTapped(); });
    // The gesture is judged by where the press began, so one that starts on the stem's strip is
    // refused even if the pointer then moves up onto the body.
    m_tap->shouldReceive = [this](const Pointer &) { return isOnBody(m_tap->startLocation()); };
    m_popEffect = new PopEffect(this);
    setGraphicsEffect(m_popEffect);
    // A virtual call inside a constructor reaches this class's own calloutHeight(), even when a
    // table bubble is being built. That is why the subclass resizes again once its items are in
    // place.
    resize(calloutWidth(), calloutHeight());
}

int KVQMapCalloutView::calloutHeight() const {
    // 60 + 8 + 6 + 8 + 15 = 97. bubbleOutline() takes the 17 points of kBelowBody off this,
    // leaving a body 80 high.
    return kContentHeight + 8 + kYShadowOffset - kOffsetFromParentY + kStemSize.height();
}

void KVQMapCalloutView::setCalloutViewStemOffsetX(qreal x) {
    // The x is also part of the shadow's cache key and the centre of the pop, so the next paint
    // rebuilds the shadow to match the moved stem.
    m_stemOffsetX = x;
    update();
}

Label *KVQMapCalloutView::titleTextLabel() {
    // Made on first use and owned by the bubble as its parent. The smallest scale, 0.875, takes
    // the 16 point font down to 14; the two lines below may go from 14 to 12.
    if (!m_titleTextLabel)
        m_titleTextLabel = bubbleLine(this, style::font(16, QFont::Bold), 0.875);
    return m_titleTextLabel;
}

Label *KVQMapCalloutView::subtitleTextLabel() {
    if (!m_subtitleTextLabel)
        m_subtitleTextLabel = bubbleLine(this, style::font(14), 12.0 / 14);
    return m_subtitleTextLabel;
}

Label *KVQMapCalloutView::extraSubtitleTextLabel() {
    if (!m_extraSubtitleTextLabel)
        m_extraSubtitleTextLabel = bubbleLine(this, style::font(14), 12.0 / 14);
    return m_extraSubtitleTextLabel;
}

void KVQMapCalloutView::layoutSubviews() {
    const int textWidth = width() - 2 * kTextLeft - 6;
    int top = kTextTop;
    // The stacking order is fixed by this list, not by the order in which the labels were created.
    // A label nobody asked for is skipped, and one with empty text gets no height, so the lines
    // after it move up.
    for (Label *label : {m_titleTextLabel, m_subtitleTextLabel, m_extraSubtitleTextLabel}) {
        if (!label)
            continue;
        const int height = label->text().isEmpty() ? 0 : label->sizeHint().height();
        label->setGeometry(kTextLeft, top, textWidth, height);
        top += height;
    }
}

bool KVQMapCalloutView::isOnBody(QPoint point) const {
    // For a single bubble 97 high, points down to y 82 count, while the drawn body ends at 80.5.
    // Both the tap gesture and event() rely on this one test.
    return rect().contains(point) && point.y() <= height() - kStemSize.height();
}

void KVQMapCalloutView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QPainterPath body = bubbleOutline(bounds, m_stemOffsetX);
    // Blurring is costly, so the image is kept until the size or the stem's x changes. Anything
    // else that comes to shape the outline has to join the key, or a stale shadow stays on screen.
    if (m_shadow.isNull() || m_shadowKey != std::pair(size(), m_stemOffsetX)) {
        m_shadow = blurredShadow(body, size(), kShadowBlur, QColor(0, 0, 0, int(255 * 0.5)), devicePixelRatioF());
        m_shadowKey = {size(), m_stemOffsetX};
    }
    // With a blur of 6 and a y offset of 6 the image lands at (-6, 0). It goes first, since the
    // body is translucent and is laid over it.
    painter.drawImage(QPointF(-kShadowBlur, kYShadowOffset - kShadowBlur), m_shadow);
    painter.fillPath(body, QColor(0, 0, 0, int(255 * 0.7)));
    painter.setPen(QPen(QColor(85, 85, 85, int(255 * 0.9)), 1, Qt::SolidLine, Qt::SquareCap));
    painter.drawPath(body);

    // The gloss over the top half of the body, and a rim of light along its edge that fades downwards.
    const qreal bodyHeight = bounds.height() - kBelowBody;
    // Starts inside the one-point border and ends at the middle of the body. With a body 80 high
    // it covers y 1 to 40.5, and the body itself runs from 0.5 to 80.5.
    const QRectF glossRect(bounds.x() + 1, bounds.y() + 1, bounds.width() - 2, (bodyHeight - 1) / 2);
    const QPainterPath gloss = glossOutline(glossRect);
    QLinearGradient shine(0, glossRect.top(), 0, glossRect.bottom());
    shine.setColorAt(0, QColor(255, 255, 255, int(255 * 0.3)));
    shine.setColorAt(1, QColor(255, 255, 255, int(255 * 0.1)));
    painter.fillPath(gloss, shine);
    QPainterPathStroker rimStroke;
    rimStroke.setWidth(2);
    QLinearGradient rim(0, glossRect.top(), 0, glossRect.bottom());
    rim.setColorAt(0, QColor(255, 255, 255, int(255 * 0.3)));
    rim.setColorAt(0.1, QColor(255, 255, 255, int(255 * 0.1)));
    rim.setColorAt(1, QColor(255, 255, 255, 0));
    // The stroke is 2 wide and centred on the gloss's edge; intersecting it with the gloss keeps
    // the inner point and drops the half that would cover the border.
    painter.fillPath(rimStroke.createStroke(gloss).intersected(gloss), rim);
}

bool KVQMapCalloutView::event(QEvent *event) {
    // A press on the stem's strip belongs to what lies below.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (!isOnBody(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            event->ignore();
            return false;
        }
    }
    return View::event(event);
}

void KVQMapCalloutView::showEvent(QShowEvent *event) {
    View::showEvent(event);
    // Runs on each show event, so hiding the bubble and showing it again replays the pop.
    animateIn();
}

void KVQMapCalloutView::animateIn() {
    auto *pop = static_cast<PopEffect *>(m_popEffect.data());
    // With no effect left there is no pop, and returning before the flag is set keeps the bubble
    // open to taps.
    if (!pop)
        return;
    m_isAnimating = true;
    // Out past its size, back under it, and to rest, growing from the stem's tip.
    pop->setEnabled(true);
    m_pop.start(
        Seconds(0.5) + m_animateInDelay,
        [this](qreal progress) {
            // The delay is part of the one linear run, as a share of its length, and t is the time
            // in seconds since the pop proper began. With a delay of 0.5 s the run lasts 1 s and
            // the share is 0.5, so progress 0.7 gives t = 0.2 and the scale 1.1. The delay is read
            // again on each step while the length is fixed at the start, so it must not change
            // during the run.
            const qreal delay = m_animateInDelay.count() / (0.5 + m_animateInDelay.count());
            const qreal t = std::max(0.0, (progress - delay) / (1 - delay)) * 0.5;
            // Four straight pieces that meet at their ends: 0 to 1.1 at 0.2 s, down to 0.9 at 0.3
            // s, up to 1.05 at 0.4 s, and 1 at 0.5 s. Change one end and its neighbour must
            // follow, or the bubble jumps.
            const qreal scale = t < 0.2   ? 1.1 * t / 0.2
                                : t < 0.3 ? 1.1 - 0.2 * (t - 0.2) / 0.1
                                : t < 0.4 ? 0.9 + 0.15 * (t - 0.3) / 0.1
                                          : 1.05 - 0.05 * (t - 0.4) / 0.1;
            // Looked up afresh on each step, as the effect can be deleted while the animation
            // still runs.
            if (auto *pop = static_cast<PopEffect *>(m_popEffect.data()))
                pop->setScale(scale, QPointF(m_stemOffsetX, height()));
        },
        [this] {
            if (auto *pop = static_cast<PopEffect *>(m_popEffect.data())) {
                pop->setScale(1, {});
                pop->setEnabled(false);
            }
            // Cleared outside the check above, so taps work again even if the effect has gone.
            m_isAnimating = false;
        },
        QEasingCurve::Linear);
}

void KVQMapCalloutView::calloutViewWasTapped() {
    // The pin is held weakly and may be destroyed before its bubble, hence the test before its
    // annotation is read.
    if (m_isAnimating || !m_annotationView || !m_annotationView->mapAnnotation())
        return;
    const auto item = m_annotationView->mapAnnotation()->firstCalloutViewItem();
    if (!item)
        return;
    // On a floor plan the place itself is what the user is looking at.
    if (item->entityTableName == Location::tableName() && m_annotationView->isOnFloorPlan())
        return;
    openPageOf(*item);
}

KVQMapTableViewCalloutViewCell::KVQMapTableViewCalloutViewCell(QWidget *parent)
    : Cell(parent), m_title(whiteLabel(this, style::font(14, QFont::Bold))),
      m_detail(whiteLabel(this, style::font(14))), m_extraDetail(whiteLabel(this, style::font(12))) {
    setObjectName(kBubbleCellIdentifier);
    setHighlightColor(style::kClear);
    setSeparatorInset(std::nullopt);
    column({m_title, m_detail, m_extraDetail, stretch()}).margins({10, 4, 26, 0}).into(this);
}

void KVQMapTableViewCalloutViewCell::setItem(const KVQMapCalloutViewItem &item) {
    // A missing value becomes an empty string, so a reused cell does not go on showing the text of
    // its former row.
    m_title->setText(item.title.value_or(QString()));
    m_detail->setText(item.subTitle.value_or(QString()));
    m_extraDetail->setText(item.extraSubtitle.value_or(QString()));
}

void KVQMapTableViewCalloutViewCell::setSeparators(bool top, bool bottom) {
    m_hasTopSeparator = top;
    m_hasBottomSeparator = bottom;
    update();
}

void KVQMapTableViewCalloutViewCell::prepareForReuse() {
    m_hasTopSeparator = m_hasBottomSeparator = false;
}

void KVQMapTableViewCalloutViewCell::draw(QPainter &painter) {
    // A row's black line lies one point below it, over the next row, and the next row's white line one point lower:
    // a groove between them. The row below paints the black line, as nothing paints outside its own bounds.
    if (m_hasTopSeparator) {
        painter.fillRect(QRectF(3, 1, width() - 3, 1), QColor(0, 0, 0, int(255 * 0.3)));
        painter.fillRect(QRectF(3, 2, width() - 3, 1), QColor(255, 255, 255, int(255 * 0.07)));
    }
}

KVQMapTableViewCalloutView::KVQMapTableViewCalloutView(KVQMapAnnotationView *annotationView, int style,
                                                       KVQMapCalloutViewItems items, QWidget *parent)
    : KVQMapCalloutView(annotationView, style, parent), m_items(std::move(items)), m_tableView(new TableView) {
    // Rows take the taps; the bubble itself opens nothing.
    m_tap->setEnabled(false);
    m_tableView->setParent(this);
    m_tableView->setBackgroundColor(style::kClear);
    m_tableView->setSeparatorColor(style::kClear);
    // Three rows need 180 points and the table is 203 - 15 - 8 - 3 = 177 high, so scrolling is
    // already on at three rows, while the indicator waits for a fourth.
    m_tableView->setShowsScrollIndicator(cellCount() > kMaximumDisplayedRowCount);
    m_tableView->setScrollEnabled(cellCount() > 2);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Replaces the single bubble's height that the base constructor set; with two rows it becomes
    // 2 * 60 + 8 + 15 = 143.
    resize(calloutWidth(), calloutHeight());
}

int KVQMapTableViewCalloutView::calloutHeight() const {
    return std::min(cellCount(), kMaximumDisplayedRowCount) * kRowHeight + 8 + kStemSize.height();
}

void KVQMapTableViewCalloutView::layoutSubviews() {
    // The base layout is not called, so the three single labels have no place in this bubble. At a
    // width of 310 the table is 292 wide, with 6 points free on its left and 12 on its right.
    m_tableView->setGeometry(6, 4, width() - 18, height() - kStemSize.height() - 8 - kTableInset);
}

Cell *KVQMapTableViewCalloutView::cellForRow(TableView &table, IndexPath index) {
    auto *cell = table.dequeue<KVQMapTableViewCalloutViewCell>();
    if (index.row < cellCount())
        cell->setItem(*m_items[index.row]);
    // Set on each pass because cells are reused. Of three rows the first gets false and true, the
    // middle one true twice, the last true and false.
    cell->setSeparators(index.row > 0, index.row < cellCount() - 1);
    return cell;
}

void KVQMapTableViewCalloutView::didSelectRow(TableView &, IndexPath index) {
    // The same rule as for a single bubble: a tap during the pop opens nothing.
    if (isAnimating() || index.row >= cellCount())
        return;
    openPageOf(*m_items[index.row]);
}

} // namespace qh
