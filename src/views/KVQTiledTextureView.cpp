/*
 * Draws a picture of the theme as a background, tiled or filling the view according to its key,
 * with an optional tint. The tint is read again through followTheme, and draw decides whether it
 * replaces the picture, colours it or is left out.
 */
#include "views/KVQTiledTextureView.h"

#include "kit/Layout.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Theming.h"
#include "theme/images/ImageLoading.h"

#include <QPainter>

namespace qh {

KVQTiledTextureView::KVQTiledTextureView(const QString &themeKey, const QString &tintKey, QWidget *parent)
    : ImageView(parent) {
    setContentMode(KVQThemeEngine::supportsImageTiling(themeKey) ? ContentMode::Tile : ContentMode::AspectFill);
    setBackgroundColor(style::kBackground);
    loadThemeImage(this, themeKey);
    followTheme(this, [this, tintKey] {
        m_tint = KVQThemeEngine::sharedInstance().fetchThemeableColorForKey(tintKey);
        update();
    });
}

KVQTiledTextureView *KVQTiledTextureView::detailBackground() {
    return new KVQTiledTextureView(KVQThemeEngine::sharedInstance().detailBackgroundKey(),
                                   themeKey::kEventBackgroundColor);
}

View *KVQTiledTextureView::detailBackgroundBehind(View *content) {
    auto *view = new View;
    // The background goes in first, since later siblings lie on top of earlier ones in Qt.
    fill(view, detailBackground());
    content->setBackgroundColor(style::kClear);
    fill(view, content);
    return view;
}

void KVQTiledTextureView::draw(QPainter &painter) {
    if (m_tint && !image().isBitmap()) {
        painter.fillRect(rect(), *m_tint); // The defaults are plain, so nothing of them would show.
        return;
    }
    ImageView::draw(painter);
    // Multiplying keeps the texture visible: white parts take on the tint and black ones stay
    // black. A picture that fills the view is left as it is.
    if (m_tint && contentMode() == ContentMode::Tile) {
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(rect(), *m_tint);
    }
}

} // namespace qh
