/*
 * Gives the like, comment and flag buttons one shared look and turns counts into their titles.
 * Each constructor applies that look first and then adds its own glyphs and colours. The selected
 * state swaps an outline glyph for the filled one, and on the like button it is also where
 * includesYou() reads its answer, so no second flag has to be kept in step.
 */
#include "views/FeedButtons.h"

#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Format.h"

namespace qh {
namespace {

constexpr qreal kIconSize = 18;
const QColor kInactive{0x8a, 0x8a, 0x90};
const QColor kLiked{0xe0, 0x3a, 0x5a};

void styleFeedButton(Button &button) {
    button.setFont(style::mediumFont(13));
    button.setTitleColor(kInactive);
    button.setImagePosition(Button::ImagePosition::Leading, 5);
    button.setContentsMargins(6, 8, 6, 8);
}

} // namespace

KVQLikeButton::KVQLikeButton() {
    styleFeedButton(*this);
    setObjectName(u"likeButton"_s);
    setImage(Image::glyph(u"heart-outline"_s, kIconSize));
    setImage(Image::glyph(u"heart"_s, kIconSize), ControlState::Selected);
    setTitleColor(kLiked, ControlState::Selected);
    setTotalLikes(0, false);
}

void KVQLikeButton::setTotalLikes(qint64 total, bool incluesYou) {
    using namespace LFLocalizationAndAccessibilityManager;
    // Zero and negative totals share the title that has no number in it.
    if (total <= 0)
        setTitle(ActivityFeedLikeButtonTitle().localizedString.value_or(QString()));
    else
        setTitle(formatText(total == 1 ? ActivityFeedOneLikeButtonTitle().localizedString.value_or(QString())
                                       : ActivityFeedMultipleLikesButtonTitle().localizedString.value_or(QString()),
                            QString::number(total)));
    // Independent of the total, which is shown as passed in: the caller must already have counted
    // the user's own like.
    setSelected(incluesYou);
}

LFCommentButton::LFCommentButton() {
    styleFeedButton(*this);
    setObjectName(u"commentButton"_s);
    setImage(Image::glyph(u"comment-outline"_s, kIconSize));
}

void LFCommentButton::setTotalComments(std::optional<qint64> total) {
    // Unknown is not the same as none. Without a total the title is cleared, which makes
    // hasValidCommentCount() false, while 0 takes the plural text.
    if (!total) {
        setTitle({});
        return;
    }
    setTitle(
        formatText(*total == 1 ? QuillhavenStrings::SocialContentComment() : QuillhavenStrings::SocialContentComments(),
                   QString::number(*total)));
}

LFFlagButton::LFFlagButton() {
    styleFeedButton(*this);
    setObjectName(u"flagButton"_s);
    setAccessibleName(QuillhavenStrings::FlagButtonTitle());
    setImage(Image::glyph(u"flag-outline"_s, kIconSize));
    setImage(Image::glyph(u"flag"_s, kIconSize), ControlState::Selected);
    setTitleColor(style::kDestructive, ControlState::Selected);
}

} // namespace qh
