#pragma once

#include "kit/View.h"

#include <QPointer>

class QBoxLayout;

namespace qh {

class Button;
class ImageView;
class Label;

/// A dark, rounded panel that a screen lays over its content: a picture, a short message and a column of buttons.
class KVQMessageOverlay : public View {
public:
    explicit KVQMessageOverlay(QWidget *parent = nullptr);

    /// A button in the panel's style.
    static Button *overlayButtonWithTitle(const QString &title);
    /// What a host leaves between its edges and the panel.
    static constexpr QMargins overlayViewMarginInsets() { return {10, 50, 10, 0}; }

    ImageView *imageView() const { return m_imageView; }
    Label *label() const { return m_label; }
    QString message() const;
    void setMessage(const QString &message);
    const QList<Button *> &buttons() const { return m_buttons; }
    /// Takes the buttons, and deletes former ones that are not among them.
    void setButtons(const QList<Button *> &buttons);
    void setContentInsets(const QMargins &insets);

    /// Its natural size if that fits; else as wide as `size`, and as high as the text then needs.
    QSize sizeThatFits(QSize size);
    /// Lays the panel over `host`, within the margins that a host leaves: at the top, centred across, as large as it
    /// fits.
    void placeIn(const QRect &host);
    /// Takes the panel that `shown` holds, if any, out of sight at once and forgets it; it is deleted on a later turn.
    static void remove(QPointer<KVQMessageOverlay> &shown);

private:
    ImageView *m_imageView;
    Label *m_label;
    QBoxLayout *m_buttonColumn;
    QList<Button *> m_buttons;
};

} // namespace qh
