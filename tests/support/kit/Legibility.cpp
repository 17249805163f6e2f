#include "support/kit/Legibility.h"

#include "kit/controls/SearchBar.h"

namespace qh::test {

Legibility Legibility::of(SearchBar &bar) {
    TextField *field = bar.textField();
    const QImage picture = bar.grab().toImage();
    const auto seen = [&](QPoint inField) {
        return picture.pixelColor(field->mapTo(&bar, inField) * picture.devicePixelRatio());
    };
    // Just inside the field's leading edge, before the magnifier, lies nothing but the fill.
    const QColor fill = seen({3, field->height() / 2});
    Legibility legibility{style::contrastRatio(field->palette().color(QPalette::Text), fill)};
    for (int y = 0; y < field->height(); ++y) {
        for (int x = 10; x < 30; ++x)
            legibility.magnifier = std::max(legibility.magnifier, style::contrastRatio(seen({x, y}), fill));
    }
    return legibility;
}

} // namespace qh::test
