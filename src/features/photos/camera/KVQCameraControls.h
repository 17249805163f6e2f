#pragma once

#include "kit/Animation.h"
#include "kit/View.h"
#include "platform/Signal.h"
#include "platform/Timer.h"

namespace qh {

class Button;
class ImageView;

/// The corner brackets that mark where the camera focuses.
class KVQOutlineView : public View {
public:
    static constexpr int kSide = 100;
    static KVQOutlineView *tapPointView(QWidget *parent);

protected:
    void draw(QPainter &painter) override;

private:
    using View::View;
};

/// Flash off, on or auto: collapsed it shows the chosen mode beside the bolt, a tap shows all three, and it collapses
/// once one is chosen or after two seconds.
class KVQFlashToggleView : public View {
public:
    enum Mode { Off = 0, On = 1, Auto = 2 };
    static constexpr Seconds kCollapseDelay{2.0};

    explicit KVQFlashToggleView(QWidget *parent = nullptr);

    int flashMode() const { return m_flashMode; }
    bool isExpanded() const { return m_expansionState == 1; }
    void handleUserTap();
    void handleUserSelectMode(int mode);

    Signal<int> didSelectMode;

protected:
    void layoutSubviews() override;

private:
    void relayout(bool animated);
    Button *buttonFor(int mode) const;

    int m_flashMode = Auto;
    int m_expansionState = 0;
    ImageView *m_bolt;
    QList<Button *> m_viewArray; // auto, on, off
    Timer m_collapseTimer;
    Animation m_slide;
};

/// A track from 1 to 4 with a thumb that follows a drag or a tap.
class KVQZoomSlider : public View {
public:
    explicit KVQZoomSlider(QWidget *parent = nullptr);

    qreal value() const { return m_value; }
    void setValue(qreal value, bool animated = false);
    Signal<qreal> valueChanged;

    QSize sizeHint() const override { return {200, 32}; }

protected:
    void draw(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void follow(qreal x);
    qreal m_value = 1;
    qreal m_shown = 1;
    Animation m_animation;
};

} // namespace qh
