#pragma once

#include "features/home/quick_feed/KVQQuickTesselModel.h"
#include "kit/View.h"
#include "platform/Signal.h"

namespace qh {

class ImageView;
class Label;

/// The strip that says at a glance where the event stands. Its owner makes the model, and handles taps.
class KVQQuickTessel : public View, public KVQQuickTesselModelDelegate {
public:
    static constexpr int kHeight = 56;

    explicit KVQQuickTessel(QWidget *parent = nullptr);

    Signal<> didUpdateContent;

    QuickTesselState state() const { return m_state; }
    /// The well is the picture behind the text.
    bool shouldShowWell() const { return m_showsWell; }
    void setShowWell(bool shows);
    /// For both lines and the icon, in every state from now on.
    void setTextColor(const QColor &color);

    void willTransitionToState(QuickTesselState state) override;
    void updateCountdownWithDateComponents(const DateComponents &components) override;
    void updateWithTitle(const QString &title, const QString &subText) override;

    QSize sizeHint() const override { return {300, kHeight}; }

protected:
    void draw(QPainter &painter) override;
    void layoutSubviews() override;

private:
    void applyColors();
    void placeLines(int left, int width);
    void contentDidChange();

    QuickTesselState m_state = QuickTesselState::None;
    bool m_showsWell = true;
    std::optional<QColor> m_textColor;
    ImageView *m_tesselLogoView;
    Label *m_textLabel;
    Label *m_detailTextLabel;
};

} // namespace qh
