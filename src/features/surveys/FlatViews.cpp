/*
 * Paints flat views and buttons with selectable rounded corners and, on two-layer ones, a face
 * above a darker strip, and animates how they respond to presses and selection. The static
 * functions of FlatRoundedCornerView hold the shared state logic: they darken or restore colours
 * and move the face through shiftFace(), for views and buttons alike. The highlighted and selected
 * flags together decide whether the face is down, so each change of state must go through these
 * functions to keep its shifts balanced. FlatTwoLayerView puts off making its face until its first
 * layout, while the button types have theirs from the start.
 */
#include "features/surveys/FlatViews.h"

#include "features/surveys/UIUtils.h"

#include <QPainterPath>

namespace qh {

namespace {

// How far a pressed or selected face moves down. The same amount is added and later subtracted, so
// the face returns exactly to its place.
constexpr qreal kSink = 2;
constexpr double kPressDarkening = 10;
constexpr double kStripDarkening = 15;

// Null for a view with a single layer, which then shows its state through its flat colour instead
// of a face.
TwoLayerHighlightableView *twoLayer(FlatHiglightableView *view) {
    return dynamic_cast<TwoLayerHighlightableView *>(view);
}

bool shifts(TwoLayerHighlightableView *view) {
    return view && view->shouldShiftView();
}

} // namespace

// Traces the outline clockwise from the top left. The radius is limited to half the shorter side,
// so 30 on a 100 by 40 rectangle becomes 20 and opposite arcs cannot overlap. A corner missing
// from the mask gets radius 0, and its two lines meet at the exact corner.
QPainterPath roundedCornersPath(const QRectF &rect, qreal radius, unsigned corners) {
    QPainterPath path;
    const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    const auto rTopLeft = corners & RectCornerTopLeft ? r : 0;
    const auto rTopRight = corners & RectCornerTopRight ? r : 0;
    const auto rBottomRight = corners & RectCornerBottomRight ? r : 0;
    const auto rBottomLeft = corners & RectCornerBottomLeft ? r : 0;
    path.moveTo(rect.left() + rTopLeft, rect.top());
    path.lineTo(rect.right() - rTopRight, rect.top());
    if (rTopRight > 0)
        path.arcTo(rect.right() - 2 * rTopRight, rect.top(), 2 * rTopRight, 2 * rTopRight, 90, -90);
    path.lineTo(rect.right(), rect.bottom() - rBottomRight);
    if (rBottomRight > 0)
        path.arcTo(rect.right() - 2 * rBottomRight, rect.bottom() - 2 * rBottomRight, 2 * rBottomRight,
                   2 * rBottomRight, 0, -90);
    path.lineTo(rect.left() + rBottomLeft, rect.bottom());
    if (rBottomLeft > 0)
        path.arcTo(rect.left(), rect.bottom() - 2 * rBottomLeft, 2 * rBottomLeft, 2 * rBottomLeft, 270, -90);
    path.lineTo(rect.left(), rect.top() + rTopLeft);
    if (rTopLeft > 0)
        path.arcTo(rect.left(), rect.top(), 2 * rTopLeft, 2 * rTopLeft, 180, -90);
    path.closeSubpath();
    return path;
}

FlatRoundedCornerView::FlatRoundedCornerView(QWidget *parent) : View(parent) {}

void FlatRoundedCornerView::setFlatHighlightableViewHighlighted(FlatHiglightableView *view, bool highlighted) {
    setFlatHighlightableView(view, highlighted, true);
}

// Handles both press and release. Pressing saves the current colour in oldColor and darkens it;
// releasing brings it back, with a fade where the view has a face and animation is on.
void FlatRoundedCornerView::setFlatHighlightableView(FlatHiglightableView *view, bool highlighted, bool animated) {
    TwoLayerHighlightableView *layered = twoLayer(view);
    if (highlighted) {
        // A repeated press must stop here, or the already darkened colour would be saved as the
        // one to return to.
        if (view->isCurrentlyHighlighted())
            return;
        view->setIsCurrentlyHighlighted(true);
        if (layered) {
            // A face is darkened even when selected, because selection of a shifting view changes
            // its position and not its colour. A single layer that is selected is already dark and
            // is left alone.
            view->setOldColor(layered->topLayerColor());
            layered->setTopLayerColor(UIUtils::darkerColor(view->oldColor(), kPressDarkening));
        } else if (!view->isCurrentlySelected()) {
            view->setOldColor(view->flatColor());
            view->setFlatColor(UIUtils::darkerColor(view->oldColor(), kPressDarkening));
        }
        // A selected face is down already; sinking it again would leave it too low.
        if (!view->isCurrentlySelected() && shifts(layered))
            layered->shiftFace(kSink);
        return;
    }
    if (!view->isCurrentlyHighlighted())
        return;
    // Reads the selected flag at the end of the press, not at its start. A view selected while
    // pressed therefore stays down or dark, and one deselected while pressed comes back up. The
    // captures are by value because the fade's end handler runs after this function has returned.
    const auto settle = [view, layered] {
        if (view->isCurrentlyHighlighted() && !view->isCurrentlySelected() && shifts(layered))
            layered->shiftFace(-kSink);
        else if (!layered && !view->isCurrentlySelected() && view->oldColor().isValid())
            view->setFlatColor(view->oldColor());
        // Cleared last, since the test above needs to know that a press is still being undone.
        view->setIsCurrentlyHighlighted(false);
    };
    // With no face, or no saved colour to fade to, there is nothing to animate.
    if (!layered || !view->oldColor().isValid()) {
        settle();
        return;
    }
    const QColor from = layered->topLayerColor();
    const QColor to = view->oldColor();
    if (!animated || !Animation::isEnabled()) {
        layered->setTopLayerColor(to);
        settle();
        return;
    }
    layered->releaseAnimation().start(
        kFadeDuration,
        [layered, from, to](qreal progress) { layered->setTopLayerColor(style::mixed(from, to, progress)); },
        [layered, to, settle] {
            // Sets the exact saved colour before settling, so the result does not depend on the
            // last step of the fade.
            layered->setTopLayerColor(to);
            settle();
        });
}

// Selecting a shifting view lowers its face; other views are darkened. During a press just the
// flag changes, and the release then leaves the view in the right state.
void FlatRoundedCornerView::setFlatHighlightableView(FlatHiglightableView *view, bool selected) {
    // Shifts add up, so selecting twice without this check would sink the face by 4 instead of 2.
    if (view->isCurrentlySelected() == selected)
        return;
    TwoLayerHighlightableView *layered = twoLayer(view);
    if (!view->isCurrentlyHighlighted()) {
        if (shifts(layered)) {
            layered->shiftFace(selected ? kSink : -kSink);
        } else if (selected) {
            // Never pressed, the view keeps its own colour to come back to.
            if (!view->oldColor().isValid())
                view->setOldColor(view->flatColor());
            view->setFlatColor(UIUtils::darkerColor(view->oldColor(), kPressDarkening));
        } else if (view->oldColor().isValid()) {
            view->setFlatColor(view->oldColor());
        }
    }
    view->setIsCurrentlySelected(selected);
}

void FlatRoundedCornerView::setHighlighted(bool highlighted) {
    setFlatHighlightableView(this, highlighted, true);
}

void FlatRoundedCornerView::setSelected(bool selected) {
    setFlatHighlightableView(this, selected);
}

void FlatRoundedCornerView::setMainLayerCorners(unsigned corners) {
    m_mainLayerCorners = corners;
    update();
}

void FlatRoundedCornerView::setFlatCornerRadius(qreal radius) {
    if (std::exchange(m_cornerRadius, radius) != radius)
        update();
}

void FlatRoundedCornerView::paintBackground(QPainter &painter, const QColor &color) const {
    // A fully transparent colour paints nothing, which spares building the path.
    if (color.alpha() > 0)
        painter.fillPath(roundedCornersPath(rect(), m_cornerRadius, m_mainLayerCorners), color);
}

FlatTwoLayerView::FlatTwoLayerView(QWidget *parent) : FlatRoundedCornerView(parent) {
    placeContent();
}

// The flag comes first because the two calls after it depend on it: placeContent() then reserves
// room for the strip, and setBackgroundColor() splits the colour between face and strip.
void FlatTwoLayerView::createTopLayerForFlatView(FlatTwoLayerView *view, qreal height) {
    view->m_hasTopLayer = true;
    view->m_bottomLayerHeight = height;
    view->placeContent();
    view->setBackgroundColor(view->backgroundColor());
}

// Makes the face at the first layout, and later layouts return at once. A selection asked for
// earlier is applied afterwards, when setSelected() has a face to act on.
void FlatTwoLayerView::layoutSubviews() {
    if (m_hasTopLayer)
        return;
    createTopLayerForFlatView(this, m_bottomLayerHeight);
    if (std::exchange(m_shouldShiftUponLayout, false))
        setSelected(true);
}

void FlatTwoLayerView::setSelected(bool selected) {
    // Before the face is made only the wish is kept; a deselection takes it back.
    if (m_hasTopLayer)
        setFlatHighlightableView(this, selected);
    else
        m_shouldShiftUponLayout = selected;
}

// The given colour goes to the face, and the surface beneath takes the forced colour or a darker
// shade. The base is kept so that the shade can be worked out again when a forced colour is
// removed.
void FlatTwoLayerView::setBackgroundColor(const QColor &color) {
    m_baseColor = color;
    if (!m_hasTopLayer) {
        Surface::setBackgroundColor(color);
        return;
    }
    setTopLayerColor(color);
    Surface::setBackgroundColor(m_forcedBackgroundColor.value_or(UIUtils::darkerColor(color, kStripDarkening)));
}

// An empty value returns the strip to the darkened base colour. Before the face exists the choice
// is just stored, and createTopLayerForFlatView() brings it into use.
void FlatTwoLayerView::setForcedBackgroundColor(const std::optional<QColor> &color) {
    m_forcedBackgroundColor = color;
    if (m_hasTopLayer)
        Surface::setBackgroundColor(
            m_forcedBackgroundColor.value_or(UIUtils::darkerColor(m_baseColor, kStripDarkening)));
}

void FlatTwoLayerView::setTopLayerCorners(unsigned corners) {
    m_topLayerCorners = corners;
    update();
}

void FlatTwoLayerView::setBottomLayerHeight(qreal height) {
    m_bottomLayerHeight = height;
    placeContent();
}

// In a view 50 high with a strip of 4, the face covers 0 to 46 at rest and 2 to 48 when sunk. It
// is empty until the face is made.
QRectF FlatTwoLayerView::topLayerRect() const {
    if (!m_hasTopLayer)
        return {};
    return QRectF(0, m_shift, width(), std::max(0.0, height() - m_bottomLayerHeight));
}

void FlatTwoLayerView::setTopLayerColor(const QColor &color) {
    m_topLayerColor = color;
    update();
}

// Relative, not absolute: each shift down needs an equal one up, which the callers ensure through
// the two flags.
void FlatTwoLayerView::shiftFace(qreal by) {
    m_shift += by;
    placeContent();
}

void FlatTwoLayerView::placeContent() {
    // What lies on the face is laid out over the face alone, and moves down with it.
    const qreal strip = m_hasTopLayer ? m_bottomLayerHeight : 0;
    // The two margins always add up to the strip before rounding, so the content moves without
    // changing size: a strip of 4 gives 0 and 4 at rest, 2 and 2 when sunk.
    setContentsMargins(0, qRound(m_shift), 0, qRound(strip - m_shift));
    update();
}

void FlatTwoLayerView::paintBackground(QPainter &painter, const QColor &color) const {
    // The whole view sinks with its face, so the strip shows less of itself below it.
    const QRectF sunk = QRectF(rect()).adjusted(0, m_shift, 0, 0);
    // The lower shape is filled first and the face over it, so an opaque face leaves just the
    // strip below it visible. Each has its own corner mask.
    if (color.alpha() > 0)
        painter.fillPath(roundedCornersPath(sunk, flatCornerRadius(), mainLayerCorners()), color);
    if (m_hasTopLayer && m_topLayerColor.alpha() > 0)
        painter.fillPath(roundedCornersPath(topLayerRect(), flatCornerRadius(), m_topLayerCorners), m_topLayerColor);
}

ShadowColoredHighlightableBackgroundButton::ShadowColoredHighlightableBackgroundButton(const QString &title,
                                                                                       QWidget *parent)
    : Button(title, parent) {
    // The press is the face's own, so the kit dims neither the title nor the face.
    Button::setBackgroundColor(style::kClear, ControlState::Highlighted);
    connect(this, &QAbstractButton::pressed, this,
            [this] { FlatRoundedCornerView::setFlatHighlightableViewHighlighted(this, true); });
    connect(this, &QAbstractButton::released, this,
            [this] { FlatRoundedCornerView::setFlatHighlightableViewHighlighted(this, false); });
}

// A press colour holds only while the background is the one it was set against. If the background
// turns from blue to red during a press, the darkened blue is dropped and red is returned.
QColor ShadowColoredHighlightableBackgroundButton::topLayerColor() const {
    // A colour given since the face last changed on its own is the face's again.
    if (m_topLayerColor && m_topLayerColorGiven == backgroundColor())
        return *m_topLayerColor;
    return backgroundColor();
}

void ShadowColoredHighlightableBackgroundButton::setTopLayerColor(const QColor &color) {
    m_topLayerColor = color;
    m_topLayerColorGiven = backgroundColor();
    update();
}

// Adjusts the existing margins instead of replacing them, so the title's padding survives: 12 at
// the top becomes 14 when sunk, the bottom loses the same 2, and the title keeps its space.
void ShadowColoredHighlightableBackgroundButton::shiftFace(qreal by) {
    m_shift += by;
    const int step = qRound(by);
    const QMargins margins = contentsMargins();
    setContentsMargins(margins.left(), margins.top() + step, margins.right(), margins.bottom() - step);
    update();
}

QRectF ShadowColoredHighlightableBackgroundButton::topLayerRect() const {
    return QRectF(0, m_shift, width(), std::max(0.0, height() - kBottomLayerHeight));
}

// The colour passed in is ignored. Strip and face both start from backgroundColor(), and the press
// shows through topLayerColor(). A fully transparent background leaves out both layers.
void ShadowColoredHighlightableBackgroundButton::paintBackground(QPainter &painter, const QColor &) const {
    const QColor given = backgroundColor();
    if (given.alpha() == 0)
        return;
    const qreal radius = cornerRadius() > 0 ? effectiveCornerRadius() : 0;
    painter.fillPath(roundedCornersPath(QRectF(rect()).adjusted(0, m_shift, 0, 0), radius, RectCornerAllCorners),
                     UIUtils::darkerColor(given, kStripDarkening));
    painter.fillPath(roundedCornersPath(topLayerRect(), radius, RectCornerAllCorners), topLayerColor());
}

RoundedCornerButton::RoundedCornerButton(const QString &title, QWidget *parent)
    : ShadowColoredHighlightableBackgroundButton(title, parent) {
    // Lets the shared press logic lower the face as well as darken it.
    setShouldShiftView(true);
    // The qualifier is needed because inside the class the plain name finds the member function
    // cornerRadius().
    setCornerRadius(qh::cornerRadius);
}

RoundedCornerButton *RoundedCornerButton::filled(const QString &title, const QColor &face, const QColor &titleColor) {
    auto *button = new RoundedCornerButton(title);
    button->setFont(style::boldFont(15));
    // The strip's height is added to the bottom margin so the title is placed over the face alone,
    // with 12 above it and 13 below. No parent is passed, so the caller has to place the button
    // somewhere that takes ownership.
    button->setContentsMargins(20, 12, 20, 13 + int(kBottomLayerHeight));
    button->setBackgroundColor(face);
    button->setTitleColor(titleColor);
    return button;
}

CircularBackgroundLabel::CircularBackgroundLabel(const QString &text, qreal diameter) : Label(text) {
    setFixedSize(qRound(diameter), qRound(diameter));
    setAlignment(Qt::AlignCenter);
    // Half the side makes the square a circle: a diameter of 24 gives a 24 by 24 label with radius
    // 12.
    setCornerRadius(diameter / 2);
}

} // namespace qh
