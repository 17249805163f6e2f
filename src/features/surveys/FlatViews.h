#pragma once

#include "kit/Animation.h"
#include "kit/View.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"

#include <optional>

namespace qh {

/// The corner radius of every flat view, button face and choice tile of the survey screens.
inline constexpr qreal cornerRadius = 2.5;

/// Which corners of a flat view are curved, as a bit mask.
enum RectCorner : unsigned {
    RectCornerTopLeft = 1u << 0,
    RectCornerTopRight = 1u << 1,
    RectCornerBottomLeft = 1u << 2,
    RectCornerBottomRight = 1u << 3,
    RectCornerAllCorners = ~0u,
};

/// The rectangle with the corners in the mask curved by the radius.
QPainterPath roundedCornersPath(const QRectF &rect, qreal radius, unsigned corners);

/// What the press and selection routines need of a view: its two flags, the colour saved before it darkened, and
/// its own colour, which a view of one layer darkens.
class FlatHiglightableView {
public:
    virtual ~FlatHiglightableView() = default;

    bool isCurrentlyHighlighted() const { return m_isCurrentlyHighlighted; }
    void setIsCurrentlyHighlighted(bool highlighted) { m_isCurrentlyHighlighted = highlighted; }
    bool isCurrentlySelected() const { return m_isCurrentlySelected; }
    void setIsCurrentlySelected(bool selected) { m_isCurrentlySelected = selected; }
    QColor oldColor() const { return m_oldColor; }
    void setOldColor(const QColor &color) { m_oldColor = color; }

    virtual QColor flatColor() const = 0;
    virtual void setFlatColor(const QColor &color) = 0;

private:
    bool m_isCurrentlyHighlighted = false;
    bool m_isCurrentlySelected = false;
    QColor m_oldColor;
};

/// A view whose face lies on a darker base strip. Pressed, the face darkens, and where the view shifts it sinks
/// onto the strip.
class TwoLayerHighlightableView : public virtual FlatHiglightableView {
public:
    virtual QColor topLayerColor() const = 0;
    virtual void setTopLayerColor(const QColor &color) = 0;
    virtual bool shouldShiftView() const = 0;
    /// Moves the face, and what lies on it, down by the amount (up when negative).
    virtual void shiftFace(qreal by) = 0;
    /// What runs the fade back after a release.
    virtual Animation &releaseAnimation() = 0;
};

/// A flat view with some of its corners curved; the base of the survey screens' tiles.
class FlatRoundedCornerView : public View, public virtual FlatHiglightableView {
public:
    explicit FlatRoundedCornerView(QWidget *parent = nullptr);

    /// Press (true) or release (false): a press darkens the view by a tenth and sinks a two-layer view that shifts;
    /// the release fades the colour back over 0.2 s, or at once, and then raises it. A view pressed already, or a
    /// release of one that is not, changes nothing.
    static void setFlatHighlightableView(FlatHiglightableView *view, bool highlighted, bool animated);
    static void setFlatHighlightableViewHighlighted(FlatHiglightableView *view, bool highlighted);
    /// Select or deselect: a selected view stays sunk, or darkened, through presses and releases.
    static void setFlatHighlightableView(FlatHiglightableView *view, bool selected);

    virtual void setHighlighted(bool highlighted);
    virtual void setSelected(bool selected);

    unsigned mainLayerCorners() const { return m_mainLayerCorners; }
    void setMainLayerCorners(unsigned corners);
    qreal flatCornerRadius() const { return m_cornerRadius; }
    void setFlatCornerRadius(qreal radius);

    QColor flatColor() const override { return backgroundColor(); }
    void setFlatColor(const QColor &color) override { Surface::setBackgroundColor(color); }

protected:
    void paintBackground(QPainter &painter, const QColor &color) const override;

private:
    unsigned m_mainLayerCorners = RectCornerAllCorners;
    qreal m_cornerRadius = qh::cornerRadius;
};

/// A tile of two layers: a face in the given colour lying on a strip of it darkened by 15 percent, or of the forced
/// colour. What is laid into the view lies on the face and moves with it.
class FlatTwoLayerView : public FlatRoundedCornerView, public TwoLayerHighlightableView {
public:
    explicit FlatTwoLayerView(QWidget *parent = nullptr);

    /// Gives the view its face, the height of the strip above its bottom edge, and splits its colour.
    static void createTopLayerForFlatView(FlatTwoLayerView *view, qreal height);

    void setSelected(bool selected) override;
    /// The face in this colour, the strip a shade darker.
    void setBackgroundColor(const QColor &color);
    QColor baseColor() const { return m_baseColor; }
    std::optional<QColor> forcedBackgroundColor() const { return m_forcedBackgroundColor; }
    void setForcedBackgroundColor(const std::optional<QColor> &color);
    unsigned topLayerCorners() const { return m_topLayerCorners; }
    void setTopLayerCorners(unsigned corners);
    qreal bottomLayerHeight() const { return m_bottomLayerHeight; }
    void setBottomLayerHeight(qreal height);
    void setShouldShiftView(bool shift) { m_shouldShiftView = shift; }
    bool shouldShiftUponLayout() const { return m_shouldShiftUponLayout; }

    bool hasTopLayer() const { return m_hasTopLayer; }
    /// Where the face lies now.
    QRectF topLayerRect() const;

    QColor topLayerColor() const override { return m_topLayerColor; }
    void setTopLayerColor(const QColor &color) override;
    bool shouldShiftView() const override { return m_shouldShiftView; }
    void shiftFace(qreal by) override;
    Animation &releaseAnimation() override { return m_release; }

    /// Makes the face on the first layout, and sinks it there when the view was selected before.
    void layoutSubviews() override;

protected:
    void paintBackground(QPainter &painter, const QColor &color) const override;

private:
    void placeContent();

    bool m_shouldShiftView = true;
    bool m_shouldShiftUponLayout = false;
    bool m_hasTopLayer = false;
    unsigned m_topLayerCorners = RectCornerAllCorners;
    QColor m_baseColor;
    std::optional<QColor> m_forcedBackgroundColor;
    QColor m_topLayerColor;
    qreal m_bottomLayerHeight = 4.0;
    qreal m_shift = 0;
    Animation m_release;
};

/// A button of two layers whose press darkens its face; it sinks only where it shifts. The colour given to it is
/// the face's, the strip a shade darker. Its padding at the bottom should include the strip.
class ShadowColoredHighlightableBackgroundButton : public Button, public TwoLayerHighlightableView {
public:
    static constexpr qreal kBottomLayerHeight = 4.0;

    explicit ShadowColoredHighlightableBackgroundButton(const QString &title = {}, QWidget *parent = nullptr);

    QColor flatColor() const override { return backgroundColor(); }
    void setFlatColor(const QColor &color) override { Surface::setBackgroundColor(color); }
    QColor topLayerColor() const override;
    void setTopLayerColor(const QColor &color) override;
    bool shouldShiftView() const override { return m_shouldShiftView; }
    void setShouldShiftView(bool shift) { m_shouldShiftView = shift; }
    void shiftFace(qreal by) override;
    Animation &releaseAnimation() override { return m_release; }
    /// Where the face lies now.
    QRectF topLayerRect() const;

protected:
    void paintBackground(QPainter &painter, const QColor &color) const override;

private:
    bool m_shouldShiftView = false;
    qreal m_shift = 0;
    // The face's own colour while it differs from the one the button was given, and the one it was given then.
    std::optional<QColor> m_topLayerColor;
    QColor m_topLayerColorGiven;
    Animation m_release;
};

/// The survey's Next and Finish: a two-layer button with the flat corners whose face sinks when pressed.
class RoundedCornerButton : public ShadowColoredHighlightableBackgroundButton {
public:
    explicit RoundedCornerButton(const QString &title = {}, QWidget *parent = nullptr);
    /// In the face's colour and the title's, in the weight and padding of the survey's buttons.
    static RoundedCornerButton *filled(const QString &title, const QColor &face, const QColor &titleColor);
};

/// A label on a circle as wide as it is made.
class CircularBackgroundLabel : public Label {
public:
    explicit CircularBackgroundLabel(const QString &text, qreal diameter);
};

} // namespace qh
