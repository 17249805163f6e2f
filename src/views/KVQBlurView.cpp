#include "views/KVQBlurView.h"

namespace qh {

namespace {

/// Shrinking averages; enlarging again by doubling smooths what one step would leave blocky.
QImage blurred(const QImage &picture, QSize size) {
    const auto scaled = [&](const QImage &image, int divisor) {
        return image.scaled((size / divisor).expandedTo({1, 1}), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    QImage result = picture;
    for (const int divisor : {20, 10, 5, 2})
        result = scaled(result, divisor);
    return result;
}

} // namespace

KVQBlurView::KVQBlurView(QWidget *source) {
    setContentMode(ContentMode::ScaleToFill);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!source || source->size().isEmpty())
        return;
    setImage(Image(blurred(source->grab().toImage(), source->size())).resized(source->size()));
    resize(source->size());
}

void KVQBlurView::blurFromImage(const QImage &picture) {
    if (picture.isNull()) {
        setImage({});
        hide();
        return;
    }
    const QSize target = size().isEmpty() ? picture.size() : size();
    setImage(Image(blurred(picture, target)).resized(target));
    show();
}

} // namespace qh
