#pragma once

#include "kit/Animation.h"
#include "kit/View.h"
#include "kit/controllers/ModalTransition.h"
#include "platform/Signal.h"

#include <QPixmap>

namespace qh {

/// A place to stand beside: a rectangle of a widget, or all of it when the rectangle is null.
struct Anchor {
    QPointer<QWidget> widget;
    QRect rect;
    /// The sides from which the content may stand, as `PopoverArrow` bits.
    int arrows = PopoverArrow::Any;
};

/// Lays content over a dimmed host, and keeps pointer and keyboard from what lies beneath.
/// Presented controllers, alerts and action sheets all stand in one.
class Overlay : public View {
public:
    enum class Placement { Fill, Center, Bottom, Anchored };
    enum class Motion { Slide, Zoom, Fade };
    struct Look {
        Placement placement = Placement::Fill;
        Motion motion = Motion::Slide;
        qreal dimming = 0;
        /// With a radius, the content lies on a white card that casts a shadow and rounds it.
        qreal cornerRadius = 0;
        /// A height of zero is as high as the content needs.
        QSize size;
        /// Stays above overlays that are opened later.
        bool staysOnTop = false;
    };

    Overlay(QWidget *host, QWidget *content, const Look &look, Anchor anchor = {});
    ~Overlay() override;

    /// The open overlay that the user is dealing with, or null.
    static Overlay *topmost();

    QWidget *content() const { return m_content; }

    void open(bool animated, Job completion = {});
    /// Moves the content out, then removes the overlay.
    void close(bool animated, Job completion = {});
    /// Gives the focus back and deletes itself, with the content if that is still inside.
    void remove();

    Signal<> tappedOutside;
    Signal<> escaped;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void layoutSubviews() override;
    void draw(QPainter &painter) override;

private:
    class Corners;

    QRect restingRect() const;
    QRect anchoredRect(QSize size, const QRect &bounds) const;
    void animateTo(qreal target, bool animated, Job completion);
    void place();
    void roundCorners();
    void park();

    QPointer<QWidget> m_content;
    Look m_look;
    Anchor m_anchor;
    QRect m_rect;
    qreal m_progress = 0;
    /// Stands in for the content while that is scaled or faded.
    QPixmap m_snapshot;
    Corners *m_corners = nullptr;
    QPointer<QWidget> m_formerFocus;
    bool m_isPressedOutside = false;
    Animation m_animation;
};

} // namespace qh
