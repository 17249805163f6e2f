/*
 * Configures a single feed cell with posts made from plain values, and reads back its icon and its
 * source label. Each test uses the same cell again for its next post, so a look left over from the
 * one before would show.
 */
#include "features/feed/LFSocialContentTableViewCell.h"

#include "kit/Style.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "sync/feed/KVQSocialContentItem.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

/// The colour of the icon's most opaque pixel.
QColor inkOf(const ImageView &icon) {
    // Edge pixels may be blended and partly clear, so the most opaque one gives the icon's own
    // colour. Ties keep the first one found, and a fully clear picture gives back transparent
    // black.
    const QImage picture = icon.image().toImage().convertToFormat(QImage::Format_ARGB32);
    QColor ink(0, 0, 0, 0);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (const QColor pixel = picture.pixelColor(x, y); pixel.alpha() > ink.alpha())
                ink = pixel;
        }
    }
    return ink;
}

TEST(FeedCell, AFlickrPostWithoutItsPhotoShowsItsNetworkGreyed) {
    const auto flickr = [](const QString &image) {
        return KVQSocialContentItem::socialContentItemWithSocialFeedData(
            {{"id", "flickr-1"},
             {"verb", "post"},
             {"actor", Value::Object{{"displayName", "Someone"}}},
             {"object", Value::Object{{"objectType", "flickr"}, {"content", "Light"}, {"image", image}}}});
    };
    LFSocialContentTableViewCell cell;
    cell.configure(*flickr(u"https://photos.example/1.jpg"_s), {}, false);
    const QColor withPhoto = inkOf(*cell.socialIconView);
    cell.configure(*flickr({}), {}, false);
    const QColor withoutPhoto = inkOf(*cell.socialIconView);
    // The light grey of the system's palette, two thirds white.
    EXPECT_EQ(withoutPhoto.rgb(), qRgb(170, 170, 170));
    EXPECT_NE(withPhoto.rgb(), withoutPhoto.rgb());
}

// A share says where it comes from, as far as that is known; a post from elsewhere says nothing of it.
TEST(FeedCell, AShareNamesItsSourceAfterThePrefixEvenWhenNoNameIsKnown) {
    const auto share = KVQSocialContentItem::socialContentItemWithSocialFeedData(
        {{"id", "shares:1"}, {"verb", "share"}, {"object", Value::Object{{"content", "Here"}}}});
    LFSocialContentTableViewCell cell;
    // An empty name still gets the prefix, while no name at all gives an empty label that is
    // hidden.
    for (const auto &[source, shown] : std::initializer_list<std::pair<MaybeText, QString>>{
             {u"Opening Keynote"_s, u"Shared from Opening Keynote"_s}, {u""_s, u"Shared from "_s}, {{}, {}}}) {
        cell.configure(*share, source, false);
        EXPECT_EQ(cell.sourceLabel->text(), shown);
        // The cell is never shown, so isVisible() would be false throughout; isVisibleTo() tells
        // whether the label would show with it.
        EXPECT_EQ(cell.sourceLabel->isVisibleTo(&cell), !shown.isEmpty());
    }
}

} // namespace
} // namespace qh::test
