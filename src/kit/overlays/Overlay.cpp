/*
 * Lays content over a dimmed host and moves it in and out. A file-wide list of the open overlays
 * decides which one is topmost, where a new one goes in and where the focus returns. Opening and
 * closing both go through animateTo, which drives m_progress between 0 and 1 and calls place at
 * each step. While zooming or fading, the live content is parked out of sight and draw paints a
 * snapshot of it; while sliding, the content itself moves and the card follows. At rest, layout
 * passes and moves of an anchor recompute the rectangle.
 */
#include "kit/overlays/Overlay.h"

#include "kit/Cover.h"
#include "kit/Layout.h"
#include "kit/overlays/Shadow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qh {
namespace {

constexpr int kEdgeMargin = 12;
constexpr int kAnchorGap = 6;

/// Bottom first.
QList<Overlay *> openOverlays;

QPainterPath roundedPath(const QRectF &rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

/// A brush, unlike a clip or a mask, gives the shape smooth edges.
void fillWithPixmap(QPainter &painter, const QPainterPath &shape, QPixmap pixmap, QPointF origin) {
    // Brushes work in raw pixels, so the ratio moves into the transform: at a ratio of 2, a pixmap
    // 200 pixels wide is scaled by 0.5 and covers 100 units.
    const qreal scale = 1 / pixmap.devicePixelRatio();
    pixmap.setDevicePixelRatio(1);
    QBrush brush(pixmap);
    brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()).scale(scale, scale));
    painter.fillPath(shape, brush);
}

QPixmap snapshotOf(QWidget *widget) {
    QPixmap pixmap(widget->size() * widget->devicePixelRatio());
    pixmap.setDevicePixelRatio(widget->devicePixelRatio());
    pixmap.fill(Qt::transparent);
    // Drawing only the children, without the window background, leaves uncovered parts
    // transparent, so the card shows through them.
    widget->render(&pixmap, {}, {}, QWidget::DrawChildren);
    return pixmap;
}

} // namespace

/// Rounds live content by painting over its corners what would be seen there without it.
class Overlay::Corners : public View {
public:
    explicit Corners(QWidget *parent) : View(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    void showOver(const QRect &area, qreal radius, QPixmap backdrop) {
        m_radius = radius;
        m_backdrop = std::move(backdrop);
        setGeometry(area);
        const int side = qCeil(radius);
        // Only the four corner squares stay in the mask. For a 100 x 60 area with radius 10,
        // cutting out the 80 x 60 and 100 x 40 bands leaves four squares of 10 x 10, and the live
        // content shows everywhere else.
        setMask(QRegion(rect()) - rect().adjusted(side, 0, -side, 0) - rect().adjusted(0, side, 0, -side));
        raise();
        show();
    }

private:
    void draw(QPainter &painter) override {
        // Under the path's default odd-even fill, the rounded shape inside the full rectangle
        // becomes a hole, so only the slivers outside the curve are painted.
        QPainterPath outside = roundedPath(rect(), m_radius);
        outside.addRect(rect());
        fillWithPixmap(painter, outside, m_backdrop, {});
    }

    qreal m_radius = 0;
    QPixmap m_backdrop;
};

Overlay::Overlay(QWidget *host, QWidget *content, const Look &look, Anchor anchor)
    : View(host), m_content(content), m_look(look), m_anchor(std::move(anchor)), m_corners(new Corners(this)) {
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    m_corners->hide();
    content->setParent(this);
    content->show();
    // Must come before restingRect, which measures against the overlay's own size.
    resize(host->size());
    content->resize(restingRect().size());
    // Content beside an anchor follows it wherever its screen moves it, as after a turn, when the overlay takes the
    // window's new size before the screen beneath has laid out again.
    if (m_look.placement == Placement::Anchored) {
        for (QWidget *widget = m_anchor.widget; widget && !widget->isWindow(); widget = widget->parentWidget())
            widget->installEventFilter(this);
    }
}

Overlay::~Overlay() {
    // Covers an overlay that is destroyed along with its host without going through remove;
    // otherwise this changes nothing.
    openOverlays.removeOne(this);
}

Overlay *Overlay::topmost() {
    // Visibility is asked relative to the window, so an overlay still counts while the window
    // itself is hidden.
    const auto found = std::find_if(openOverlays.crbegin(), openOverlays.crend(),
                                    [](const Overlay *overlay) { return overlay->isVisibleTo(overlay->window()); });
    return found == openOverlays.crend() ? nullptr : *found;
}

void Overlay::open(bool animated, Job completion) {
    // An ordinary overlay goes in below the first one that stays on top: with A and a staying B
    // open, C makes the order A, C, B. Without such a B, or if this one stays on top too, it goes
    // last.
    const auto above = std::ranges::find_if(std::as_const(openOverlays), [this](const Overlay *other) {
        return other->m_look.staysOnTop && !m_look.staysOnTop;
    });
    // Read before the insertion, which invalidates the iterator.
    Overlay *next = above == openOverlays.cend() ? nullptr : *above;
    openOverlays.insert(above, this);
    cover(parentWidget(), this);
    // Widgets can only be stacked under a sibling, so with a different host it is raised instead.
    next && next->parentWidget() == parentWidget() ? stackUnder(next) : raise();

    QWidget *focus = window()->focusWidget();
    if (next) {
        // Opened beneath another overlay, this one leaves the focus alone and joins the chain: it
        // inherits the widget to return to, and the overlay above will hand the focus to this one.
        m_formerFocus = std::exchange(next->m_formerFocus, this);
    } else if (!isAncestorOf(focus)) {
        m_formerFocus = focus;
        setFocus();
    }
    // Needed before animateTo, which sizes the content for its snapshot by this rectangle.
    m_rect = restingRect();
    animateTo(1, animated, std::move(completion));
}

void Overlay::close(bool animated, Job completion) {
    // The completion runs after remove, when the focus has gone back and topmost no longer finds
    // this overlay. Until then, a closing overlay stays in the list.
    animateTo(0, animated, [this, completion] {
        remove();
        if (completion)
            completion();
    });
}

void Overlay::remove() {
    openOverlays.removeOne(this);
    m_animation.stop();
    // The focus moves only if nobody has it or it lies in this overlay, which isAncestorOf counts
    // as part of itself. A widget elsewhere, such as in an overlay above, keeps it.
    if (const QWidget *focus = window()->focusWidget(); !focus || isAncestorOf(focus)) {
        QWidget *fallback = topmost() ? topmost() : window();
        (m_formerFocus && m_formerFocus->isVisible() ? m_formerFocus.data() : fallback)->setFocus();
    }
    hide();
    // When closing, this runs inside a callback of the overlay's own animation, so deletion has to
    // wait for the event loop.
    deleteLater();
}

void Overlay::animateTo(qreal target, bool animated, Job completion) {
    m_animation.stop();
    m_corners->hide();
    if (animated && Animation::isEnabled() && m_look.motion != Motion::Slide && m_content) {
        m_content->resize(m_rect.size());
        m_snapshot = snapshotOf(m_content);
    }
    // Starts from the current progress, so a reversal does not jump: closing at 0.6 stands at 0.3
    // halfway. The last step sets the target exactly and drops the snapshot before place, which
    // needs both to bring the live content back.
    const auto step = [this, from = m_progress, target](qreal progress) {
        m_progress = progress < 1 ? from + (target - from) * progress : target;
        if (progress >= 1)
            m_snapshot = {};
        place();
    };
    const Seconds duration = m_look.motion == Motion::Slide ? kTransitionDuration : kFadeDuration;
    m_animation.start(durationIf(animated, duration), step, std::move(completion));
}

QRect Overlay::restingRect() const {
    if (m_look.placement == Placement::Fill)
        return rect();
    const QRect bounds = rect().adjusted(kEdgeMargin, kEdgeMargin, -kEdgeMargin, -kEdgeMargin);
    QSize size = m_look.size.boundedTo(bounds.size());
    if (size.height() <= 0)
        size.setHeight(std::min(fittingHeight(m_content, size.width()), bounds.height()));
    // An anchor whose widget is gone or no longer in this window falls through to the centred
    // position below.
    if (m_look.placement == Placement::Anchored && m_anchor.widget && window()->isAncestorOf(m_anchor.widget))
        return anchoredRect(size, bounds);

    // In a 400 x 800 overlay, a 300 x 200 card has a slack of 600: its top is at 588 at the bottom
    // placement and at 300 in the centre, its left edge at 50.
    const int slack = height() - size.height();
    const int top = m_look.placement == Placement::Bottom ? slack - kEdgeMargin : slack / 2;
    return {QPoint((width() - size.width()) / 2, top), size};
}

QRect Overlay::anchoredRect(QSize size, const QRect &bounds) const {
    QRect target = m_anchor.rect.isNull() ? m_anchor.widget->rect() : m_anchor.rect;
    // The mapping goes by way of the window because the anchor's widget need not be an ancestor or
    // a child of this overlay.
    target.moveTopLeft(mapFrom(window(), m_anchor.widget->mapTo(window(), target.topLeft())));
    target.adjust(-kAnchorGap, -kAnchorGap, kAnchorGap, kAnchorGap);

    // The arrow points from the card to the anchor, so Up puts the card below. An anchor covering
    // rows 100 to 119 grows to 94 to 125 with the gap, and the card starts at 126.
    const auto beside = [&](int arrow) {
        QRect card({}, size);
        card.moveCenter(target.center());
        if (arrow == PopoverArrow::Up)
            card.moveTop(target.bottom() + 1);
        else if (arrow == PopoverArrow::Down)
            card.moveBottom(target.top() - 1);
        else if (arrow == PopoverArrow::Left)
            card.moveLeft(target.right() + 1);
        else
            card.moveRight(target.left() - 1);
        return card;
    };
    // Checks only the side the card extends towards; the final clamp takes care of the other
    // direction.
    const auto fits = [&](int arrow, const QRect &card) {
        switch (arrow) {
        case PopoverArrow::Up:
            return card.bottom() <= bounds.bottom();
        case PopoverArrow::Down:
            return card.top() >= bounds.top();
        case PopoverArrow::Left:
            return card.right() <= bounds.right();
        default:
            return card.left() >= bounds.left();
        }
    };
    // Below, above, right and then left of the anchor, as far as its arrows allow: the first side where the card
    // fits, or else the first one allowed.
    const int arrows = m_anchor.arrows & PopoverArrow::Any ? m_anchor.arrows : PopoverArrow::Any;
    std::optional<QRect> chosen;
    for (const int arrow : {PopoverArrow::Up, PopoverArrow::Down, PopoverArrow::Left, PopoverArrow::Right}) {
        if (!(arrows & arrow))
            continue;
        const QRect card = beside(arrow);
        const bool doesFit = fits(arrow, card);
        if (!chosen || doesFit)
            chosen = card;
        if (doesFit)
            break;
    }
    QRect card = *chosen;
    // Slides the card back within the margins. In a 400 wide overlay, these run from 12 to 387, so
    // a 200 wide card can start at 188 at most. The size was bounded before, so the upper limit
    // never falls below the lower.
    card.moveTo(qBound(bounds.left(), card.left(), bounds.right() + 1 - size.width()),
                qBound(bounds.top(), card.top(), bounds.bottom() + 1 - size.height()));
    return card;
}

bool Overlay::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        layoutSubviews();
    return View::eventFilter(watched, event);
}

void Overlay::layoutSubviews() {
    // The content may have been moved to another parent; its geometry is then no longer this
    // overlay's business.
    if (!m_content || m_content->parentWidget() != this)
        return;
    if (const QRect resting = restingRect(); resting != m_rect) {
        m_rect = resting;
        place();
    }
}

void Overlay::place() {
    update();
    if (!m_content || m_content->parentWidget() != this)
        return;
    // The content is at rest only once the snapshot is gone too. roundCorners parks the content
    // for its grab, so the final geometry has to be set after it.
    if (m_progress >= 1 && m_snapshot.isNull()) {
        roundCorners();
        m_content->setGeometry(m_rect);
    } else if (m_look.motion == Motion::Slide) {
        // At progress 0 the content's top is at the overlay's bottom edge. With a height of 800
        // and a resting top of 100, progress 0.25 leaves it 525 below its place.
        m_content->setGeometry(m_rect.translated(0, qRound((height() - m_rect.top()) * (1 - m_progress))));
    } else {
        park();
    }
}

/// Moves the content out of sight. Hiding it would take the focus from it.
void Overlay::park() {
    m_content->setGeometry({QPoint(m_rect.left(), height()), m_rect.size()});
}

void Overlay::roundCorners() {
    // Content that sizes itself is drawn for the card, and stays clear of its corners.
    if (m_look.cornerRadius <= 0 || m_look.size.height() <= 0)
        return;
    // Content and old corners must be out of the way before the grab, or they would end up in the
    // backdrop. What it then holds is the host with the dimming, shadow and card over it.
    park();
    m_corners->hide();
    m_corners->showOver(m_rect, m_look.cornerRadius, parentWidget()->grab(m_rect));
}

void Overlay::draw(QPainter &painter) {
    painter.fillRect(rect(), style::faded(Qt::black, m_look.dimming * m_progress));
    QRectF card = m_rect;
    if (m_look.motion == Motion::Slide) {
        card.moveTop(m_content ? m_content->y() : height());
    } else {
        // Zoom grows from 0.92 to full size about the card's centre, 0.96 halfway. Card, shadow
        // and snapshot share this transform and opacity, so they move as one.
        const qreal scale = m_look.motion == Motion::Zoom ? 0.92 + 0.08 * m_progress : 1;
        painter.setOpacity(m_progress);
        painter.translate(card.center());
        painter.scale(scale, scale);
        painter.translate(-card.center());
    }
    const QPainterPath shape = roundedPath(card, m_look.cornerRadius);
    if (m_look.cornerRadius > 0) {
        drawShadow(painter, card, m_look.cornerRadius);
        // The card ends just inside opaque content, so that no white fringe shows around that.
        const qreal inset = m_look.size.height() > 0 ? 1 : 0;
        painter.fillPath(roundedPath(card.adjusted(inset, inset, -inset, -inset), m_look.cornerRadius),
                         style::kBackground);
    }
    if (!m_snapshot.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        fillWithPixmap(painter, shape, m_snapshot, card.topLeft());
    }
}

void Overlay::mousePressEvent(QMouseEvent *event) {
    m_isPressedOutside = !m_rect.contains(event->pos());
}

void Overlay::mouseReleaseEvent(QMouseEvent *event) {
    // Counts as a tap outside only if both press and release miss the content; a drag out of the
    // card or into it does not.
    if (std::exchange(m_isPressedOutside, false) && !m_rect.contains(event->pos()))
        tappedOutside.notify();
}

bool Overlay::focusNextPrevChild(bool next) {
    // Walks the focus chain of the whole window but stops only at widgets inside this overlay, so
    // Tab cannot reach the host beneath. The overlay itself is skipped, as it takes focus by click
    // only. The result is true even when no widget was found, which ends the handling of the key
    // here.
    QWidget *start = window()->focusWidget() ? window()->focusWidget() : this;
    for (QWidget *widget = start;
         (widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain()) != start;) {
        const bool takesFocus = (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
        if (takesFocus && isAncestorOf(widget) && widget->isVisible() && widget->isEnabled()) {
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    return true;
}

} // namespace qh
