#pragma once

#include "theme/Stylesheet.h"
#include "theme/images/ImageLoading.h"

namespace qh {

/// Makes round pictures of people.
struct KVQAvatarImageFactory {
    static QColor defaultAvatarBackgroundColor() { return lf_avatarGrayColor(); }
    static QColor defaultAvatarTextColor() { return lf_mediumDarkGrayColor(); }
    /// It suits a diameter of 50 or so.
    static QFont defaultAvatarFont() { return style::mediumFont(19); }

    /// The largest circle from the middle of the image. A size of zero keeps that diameter.
    static Image circularAvatarImageWithImage(const Image &image, QSizeF size = {0, 0});
    static Image avatarImageWithInitials(const QString &initials, const QColor &backgroundColor,
                                         const QColor &textColor, const QFont &font, qreal diameter);

    /// Answers the round placeholder, and calls back once, on any thread: with the round picture, or with that
    /// placeholder when there is none. A size of zero is the placeholder's.
    /// The callback may come before this returns.
    static Image circularAvatarImageWithURL(const MaybeText &url, const Image &placeholder, QSizeF size,
                                            ImageCompletion completion);
    /// The same for a view, by the rules of `loadImage`. Without a placeholder it shows the default avatar.
    static void loadAvatar(ImageView *view, const MaybeText &url, QSizeF size, const Image &placeholder = {});
};

} // namespace qh
