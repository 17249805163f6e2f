#pragma once

#include "kit/Image.h"
#include "kit/View.h"
#include "platform/Signal.h"

#include <QAbstractButton>

#include <map>

namespace qh {

enum class ControlState { Normal, Highlighted, Selected, Disabled };

/// A flat button with a title, an image or both. Each can be set per state; a state without its own takes the normal
/// one, dimmed while the button is pressed or disabled. Pad it with setContentsMargins().
class Button : public QAbstractButton, public Surface {
public:
    enum class ImagePosition { Leading, Trailing, Above };

    explicit Button(QWidget *parent = nullptr);
    explicit Button(const QString &title, QWidget *parent = nullptr);
    /// An icon alone, which needs a name for those who cannot see it.
    Button(const Image &image, const QString &accessibleName, QWidget *parent = nullptr);

    /// A prominent button: a white title on a rounded block of colour.
    static Button *filled(const QString &title, const QColor &color = style::kTint);
    static Button *outlined(const QString &title, const QColor &color = style::kTint);

    Signal<> tapped;

    /// The title shown now.
    QString title() const;
    void setTitle(const QString &title, ControlState state = ControlState::Normal);
    QColor titleColor() const;
    void setTitleColor(const QColor &color, ControlState state = ControlState::Normal);
    Image image() const;
    /// A template image takes the title's colour.
    void setImage(const Image &image, ControlState state = ControlState::Normal);
    void setBackgroundImage(const Image &image, ControlState state = ControlState::Normal);
    using Surface::setBackgroundColor;
    void setBackgroundColor(const QColor &color, ControlState state);

    bool isSelected() const { return m_isSelected; }
    /// A tap does not change this by itself.
    void setSelected(bool selected);
    void setImagePosition(ImagePosition position, int spacing = 6);
    /// Where the content sits in a button wider than it needs; centred unless given.
    void setContentAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    template <class T>
    using PerState = std::map<ControlState, T>;

    /// The value set for the state that the button is in, trying disabled, highlighted, selected and normal in turn.
    template <class T>
    T current(const PerState<T> &values, const T &fallback = {}) const {
        const std::pair<ControlState, bool> states[] = {{ControlState::Disabled, !isEnabled()},
                                                        {ControlState::Highlighted, isDown()},
                                                        {ControlState::Selected, m_isSelected},
                                                        {ControlState::Normal, true}};
        for (const auto &[state, applies] : states) {
            if (applies && values.contains(state))
                return values.at(state);
        }
        return fallback;
    }

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QSize contentSize() const;
    qreal contentOpacity() const;
    void paintContent(QPainter &painter) const;
    void contentChanged();

    PerState<QString> m_titles;
    PerState<QColor> m_titleColors;
    PerState<QColor> m_backgroundColors;
    PerState<Image> m_images;
    PerState<Image> m_backgroundImages;
    QString m_spokenTitle;
    ImagePosition m_imagePosition = ImagePosition::Leading;
    Qt::Alignment m_contentAlignment = Qt::AlignCenter;
    int m_spacing = 6;
    bool m_isSelected = false;
};

} // namespace qh
