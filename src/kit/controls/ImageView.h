#pragma once

#include "kit/Image.h"
#include "kit/View.h"

namespace qh {

enum class ContentMode { AspectFit, AspectFill, ScaleToFill, Center, Tile };

/// Shows an image, clipped to the view's corners: setCornerRadius(Surface::kRound) makes an avatar.
class ImageView : public View {
public:
    explicit ImageView(QWidget *parent = nullptr);
    explicit ImageView(const Image &image, ContentMode mode = ContentMode::AspectFit);

    const Image &image() const { return m_image; }
    void setImage(const Image &image);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    QColor tintColor() const { return m_tintColor; }
    /// The colour of a template image.
    void setTintColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void draw(QPainter &painter) override;
    /// The shape that a rounded view cuts the picture to: its own outline, unless a subclass knows better.
    virtual QPainterPath pictureOutline() const;

private:
    void drawImage(QPainter &painter) const;

    Image m_image;
    ContentMode m_contentMode = ContentMode::AspectFit;
    QColor m_tintColor = style::kSecondaryText;
};

} // namespace qh
