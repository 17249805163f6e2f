/*
 * Renders the detail background off screen at 20 by 20 pixels and returns the colour of one in the
 * middle.
 */
#include "support/views/Backgrounds.h"

#include "views/KVQTiledTextureView.h"

#include <memory>

namespace qh::test {

QRgb eventBackground() {
    const std::unique_ptr<KVQTiledTextureView> background(KVQTiledTextureView::detailBackground());
    background->resize(20, 20);
    return background->grab().toImage().pixelColor(10, 10).rgb();
}

} // namespace qh::test
