#pragma once

#include "kit/Animation.h"
#include "kit/Image.h"
#include "kit/View.h"
#include "platform/Signal.h"
#include "platform/Timer.h"

namespace qh {

class ActivityIndicator;

/// A spinner on a rounded panel, in the middle of a view that takes no taps meanwhile. It belongs to that view and
/// can be shown again and again. A spinner alone has a small dark tile; with a text or a ring, the panel is larger.
class ProgressOverlay : public View {
public:
    /// What stands above the text: the spinner, a ring that fills as the work goes on, a picture such as a checkmark,
    /// or nothing.
    enum class Mode { Indeterminate, Determinate, CustomView, Text };

    explicit ProgressOverlay(QWidget *host);

    /// Shows one that deletes itself once it is dismissed.
    static ProgressOverlay *showIn(QWidget *host, bool animated = true);
    /// The active overlay of that view, or null.
    static ProgressOverlay *find(const QWidget *host);
    /// Dismisses all active overlays of that view.
    static void dismissIn(const QWidget *host, bool animated = true);

    void setText(const QString &text);
    /// How far the work has come, from 0 to 1, for `Mode::Determinate`.
    void setProgress(qreal progress);
    qreal progress() const { return m_progress; }
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    /// Shown in `Mode::CustomView`, in the colour of the text.
    void setCustomImage(const Image &image);
    /// In place of the default panel colour.
    void setPanelColor(const QColor &color);
    /// The colour of the spinner and the text.
    void setIndicatorColor(const QColor &color);
    /// The panel comes only when the work lasts longer than this.
    void setGraceTime(Seconds time) { m_graceTime = time; }
    /// Once there, the panel stays at least this long.
    void setMinimumShowTime(Seconds time) { m_minimumShowTime = time; }

    void present(bool animated = true);
    void dismiss(bool animated = true);
    /// True from `present` to `dismiss`.
    bool isActive() const { return m_isActive; }

    /// It has left the screen.
    Signal<> wasHidden;

protected:
    void layoutSubviews() override;
    void draw(QPainter &painter) override;

private:
    void showPanel(bool animated);
    void hidePanel(bool animated);
    void fadeTo(qreal opacity, bool animated, Job completion = {});
    QRect panelRect() const;
    bool isSpinnerAlone() const;
    int padding() const;
    QColor panelColor() const;
    QSize indicatorSize() const;

    QString m_text;
    qreal m_progress = 0;
    Mode m_mode = Mode::Indeterminate;
    Image m_customImage;
    std::optional<QColor> m_panelColor;
    QColor m_indicatorColor = Qt::white;
    Seconds m_graceTime{};
    Seconds m_minimumShowTime{};
    std::optional<std::chrono::milliseconds> m_shownAt;
    bool m_isActive = false;
    qreal m_opacity = 0;
    ActivityIndicator *m_spinner;
    Timer m_timer;
    Animation m_fade;
};

} // namespace qh
