#pragma once

#include "kit/controls/ImageView.h"

namespace qh {

/// A screen's background: one of the theme's pictures, tiled if it is the texture. It follows the theme.
/// The tint colours the texture and the defaults, never an event's own full-size picture.
class KVQTiledTextureView : public ImageView {
public:
    explicit KVQTiledTextureView(const QString &themeKey, const QString &tintKey = {}, QWidget *parent = nullptr);

    /// The background of lists and detail pages.
    static KVQTiledTextureView *detailBackground();
    /// A view with the background of lists and detail pages behind the content, which it makes clear. The background
    /// lies behind a table rather than in it, since the table's own background is where an empty list shows its
    /// message, and taking that away would take the background too.
    static View *detailBackgroundBehind(View *content);

    /// A background asks for no room.
    QSize sizeHint() const override { return {0, 0}; }

protected:
    void draw(QPainter &painter) override;

private:
    std::optional<QColor> m_tint;
};

} // namespace qh
