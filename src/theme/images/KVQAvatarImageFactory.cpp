#include "theme/images/KVQAvatarImageFactory.h"

#include "platform/Device.h"
#include "theme/images/Images.h"

#include <deque>
#include <mutex>

namespace qh {

namespace {

Image madeRound(const Image &image, QSizeF size) {
    // QSizeF::isEmpty is true when either side is 0 or less, so {50, 0} also means the image's own
    // size.
    const QSizeF bounds = size.isEmpty() ? image.size() : size;
    const qreal diameter = std::min(bounds.width(), bounds.height());
    const QSizeF square(diameter, diameter);
    // Fills the square and lets the longer side stick out. For a size of 50 by 50, a 200 by 100
    // image becomes 100 by 50, and centring it cuts 25 from the left and from the right.
    const Image filling = image.resized(image.size().scaled(square, Qt::KeepAspectRatioByExpanding));
    const Image cropped = Image::drawn(
        square, [filling](QPainter &painter, const QRectF &rect) { filling.paintCentered(painter, rect); });
    return lf_imageWithMask(cropped, lf_circularImageWithSize(square, Qt::white));
}

/// Lists ask for the round form of the same few pictures for every row they show, so the latest are kept. Pictures
/// arrive on any thread.
class RoundPictures {
public:
    Image roundOf(const Image &image, QSizeF size) {
        // The screen's scale is part of the key because the round picture is a bitmap made for
        // that scale.
        const Key key{image, size, Device::scale()};
        {
            const std::scoped_lock lock(m_mutex);
            if (const auto found = std::ranges::find(m_kept, key, &Kept::key); found != m_kept.end())
                return found->round;
        }
        // Drawn without the lock, so that other threads can look up pictures meanwhile. Two
        // threads may thus make and keep the same picture; the lookup takes whichever stands
        // first.
        const Image round = madeRound(image, size);
        const std::scoped_lock lock(m_mutex);
        m_kept.push_front({key, round});
        // A hit does not move its entry, so the one dropped is the one added longest ago, not the
        // one least used.
        if (m_kept.size() > kKept)
            m_kept.pop_back();
        return round;
    }

private:
    struct Key {
        Image image;
        QSizeF size;
        int scale;
        bool operator==(const Key &) const = default;
    };
    struct Kept {
        Key key;
        Image round;
    };
    static constexpr size_t kKept = 32;

    std::mutex m_mutex;
    std::deque<Kept> m_kept;
};

RoundPictures &roundPictures() {
    static RoundPictures pictures;
    return pictures;
}

} // namespace

Image KVQAvatarImageFactory::circularAvatarImageWithImage(const Image &image, QSizeF size) {
    if (!image)
        return {};
    return roundPictures().roundOf(image, size);
}

Image KVQAvatarImageFactory::avatarImageWithInitials(const QString &initials, const QColor &backgroundColor,
                                                     const QColor &textColor, const QFont &font, qreal diameter) {
    return Image::drawn({diameter, diameter}, [=](QPainter &painter, const QRectF &rect) {
        painter.setBrush(backgroundColor);
        painter.drawEllipse(rect);
        painter.setPen(textColor);
        painter.setFont(font);
        painter.drawText(rect, Qt::AlignCenter, initials.toUpper());
    });
}

Image KVQAvatarImageFactory::circularAvatarImageWithURL(const MaybeText &url, const Image &placeholder, QSizeF size,
                                                        ImageCompletion completion) {
    // Settled before the load starts, so that the placeholder and the downloaded picture come out
    // the same size.
    if (size.isEmpty())
        size = placeholder.size();
    const Image roundPlaceholder = circularAvatarImageWithImage(placeholder, size);
    if (completion) {
        lf_imageWithURL(url, [=](const Image &image) {
            completion(image ? circularAvatarImageWithImage(image, size) : roundPlaceholder);
        });
    }
    return roundPlaceholder;
}

void KVQAvatarImageFactory::loadAvatar(ImageView *view, const MaybeText &url, QSizeF size, const Image &placeholder) {
    // Rounded before the wait begins, as expectImage shows it as it is.
    const Image standIn = circularAvatarImageWithImage(placeholder ? placeholder : lf_defaultAvatarImage(), size);
    circularAvatarImageWithURL(url, {}, standIn.size(), expectImage(view, standIn));
}

} // namespace qh
