/*
 * Lays out one post as a table row and passes taps on its parts to the owner as signals.
 * `configure` fills the row from an item and hides what that item lacks, while the avatar and
 * photo are set from outside when they arrive. The photo's square follows the row's width, so it
 * is measured both in `configure` and on every resize. The same cell can also head a comment
 * thread, where it paints itself as a card with a shadow and drops the grey band below.
 */
#include "features/feed/LFSocialContentTableViewCell.h"

#include "foundation/dates/KVQDateHelper.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "theme/Stylesheet.h"
#include "theme/images/Images.h"
#include "views/FeedButtons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>

namespace qh {
namespace {

constexpr int kAvatarSize = 40;
const QColor kNameColor = QColor::fromRgbF(0.1, 0.1, 0.1);
const QColor kCaptionColor = QColor::fromRgbF(0.5, 0.5, 0.5);
const QColor kNetworkWithoutPhotoColor = QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3);
const QColor kSharedFromColor = QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3);
const QColor kSharedNameColor = QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3);
constexpr Seconds kNameHighlightTime{1};
/// The drop shadow of a thread's post: its offset and blur radius below the post, and its opacity.
constexpr int kShadowOffset = 2;
constexpr int kShadowBlur = 4;
// 2 + 4 = 6 pixels. `setShowsAsThreadHead` reserves this much below the content and `draw` paints
// the shadow into it, so both must use the same value.
constexpr int kShadowReach = kShadowOffset + kShadowBlur;
constexpr qreal kShadowOpacity = 0.35;

} // namespace

LFSocialContentTableViewCell::LFSocialContentTableViewCell()
    : avatarView(new ImageView), nameLabel(new Label({}, lf_headerFont(), kNameColor)),
      timeLabel(new Label({}, lf_bodyTextFont(), QColor::fromRgbF(0.5, 0.5, 0.5))),
      captionLabel(new Label({}, lf_bodyTextFont(), kCaptionColor, 0)),
      sourceLabel(new Label({}, lf_bodyTextFont(), QColor::fromRgbF(0.4, 0.4, 0.4), 2)), photoView(new ImageView),
      socialIconView(new ImageView), likeButton(new KVQLikeButton), commentButton(new LFCommentButton),
      flagButton(new LFFlagButton) {
    setBackgroundColor(style::kBackground);
    setHighlightColor(style::kClear);
    avatarView->setFixedSize(kAvatarSize, kAvatarSize);
    avatarView->setCornerRadius(View::kRound);
    avatarView->setContentMode(ContentMode::AspectFill);
    avatarView->setObjectName(u"avatarView"_s);
    nameLabel->setObjectName(u"nameLabel"_s);
    captionLabel->setObjectName(u"captionLabel"_s);
    captionLabel->setLineSpacing(3);
    photoView->setObjectName(u"photoView"_s);
    photoView->setContentMode(ContentMode::AspectFill);
    photoView->setBackgroundColor(style::kFill);
    socialIconView->setFixedSize(20, 20);
    socialIconView->setTintColor(style::kSecondaryText);

    // The name and time column takes the spare width, which pushes the network icon to the right
    // edge.
    const Stack header = row({aligned(avatarView, Qt::AlignVCenter), grow(column({nameLabel, timeLabel}).spacing(1)),
                              aligned(socialIconView, Qt::AlignTop)})
                             .spacing(12);
    const Stack buttons = row({likeButton, commentButton, stretch(), flagButton}).spacing(4);
    // A band of the list's grey sets each post apart.
    m_gap = new View;
    // The band is a view of its own inside the cell, so that a thread's head can hide it without
    // touching the rest of the layout.
    m_gap->setFixedHeight(8);
    m_gap->setBackgroundColor(style::kGroupedBackground);
    // The photo spans the row, edge to edge.
    column(
        {column({header, captionLabel, sourceLabel}).spacing(10).margins({style::kMargin, 14, style::kMargin - 6, 0}),
         photoView, column({buttons}).margins({style::kMargin, 0, style::kMargin - 6, 8}), m_gap})
        .spacing(10)
        .into(this);
    setSeparatorInset(0);

    // The buttons' taps are passed on as the cell's own signals, so an owner can connect them with
    // `untilReuse` while these inner connections last as long as the cell.
    likeButton->tapped.connect(this, [this] { likeButtonTapped.notify(); });
    commentButton->tapped.connect(this, [this] { commentButtonTapped.notify(); });
    flagButton->tapped.connect(this, [this] { flagButtonTapped.notify(); });
    onTap(avatarView, [this] { authorTapped.notify(); });
    onTap(nameLabel, [this] {
        nameTapped.notify();
        authorTapped.notify();
    });
    onTap(photoView, [this] { photoTapped.notify(); });
    // The innermost tap counts and none over a button, so this takes every other place on the row, gaps included.
    onTap(this, [this] { bodyTapped.notify(); });
}

QSize LFSocialContentTableViewCell::defaultPhotoSize() const {
    return photoSizeForWidth(width());
}

// A width of 320 gives 320 by 320. A negative width is raised to 0, so the result is never a
// negative size.
QSize LFSocialContentTableViewCell::photoSizeForWidth(int width) {
    const int side = std::max(width, 0);
    return {side, side};
}

// `configure` may run before the row has its final width, so the square is measured again here.
// Without a photo the view keeps the zero size it was given there.
void LFSocialContentTableViewCell::resizeEvent(QResizeEvent *event) {
    Cell::resizeEvent(event);
    // The photo is square, as wide as the row's content.
    if (m_hasPhoto)
        photoView->setFixedSize(defaultPhotoSize());
}

void LFSocialContentTableViewCell::configure(const KVQSocialContentItem &item, const MaybeText &source,
                                             bool commentsEnabled) {
    // Stored first, because `setTotalComments` reads it further down to decide whether the comment
    // button shows.
    m_commentsEnabled = commentsEnabled;
    nameLabel->setText(item.displayName());
    timeLabel->setText(KVQDateHelper::relativeDateStringAgoSinceDate(item.publishedDate()));
    captionLabel->setText(item.content());
    if (!source) {
        sourceLabel->setText({});
    } else {
        // The prefix in light grey, the name after it in dark grey; without a name, the prefix alone.
        const QString prefix = QuillhavenStrings::SocialContentSharedFrom();
        QTextCharFormat lead, name;
        lead.setForeground(kSharedFromColor);
        name.setForeground(kSharedNameColor);
        // Each range is a start and a length: a prefix of 12 characters and a name of 8 give {0,
        // 12} and {12, 8}, which meet without a gap.
        sourceLabel->setText(prefix + *source,
                             {{0, int(prefix.size()), lead}, {int(prefix.size()), int(source->size()), name}});
    }
    // The shared placeholder stands in until the photo comes.
    photoView->setContentMode(ContentMode::Center);
    photoView->setImage(item.hasPhoto() ? lf_bundleImageNamed(u"social/pre-load.png"_s) : Image());
    // Kept for `resizeEvent`, which has no item to ask.
    m_hasPhoto = item.hasPhoto();
    photoView->setVisible(m_hasPhoto);
    photoView->setFixedSize(item.hasPhoto() ? defaultPhotoSize() : QSize(0, 0));

    switch (item.kind()) {
    case KVQSocialContentItem::Kind::Tweet:
        socialIconView->setImage(lf_bundleImageNamed(u"social/twitter.png"_s));
        break;
    case KVQSocialContentItem::Kind::Instagram:
        socialIconView->setImage(lf_bundleImageNamed(u"social/instagram.png"_s));
        break;
    case KVQSocialContentItem::Kind::Flickr:
        // Without its photo the post shows its network greyed.
        socialIconView->setImage(item.hasPhoto()
                                     ? lf_bundleImageNamed(u"social/flickr.png"_s)
                                     : lf_bundleImageNamed(u"social/flickr.png"_s).tinted(kNetworkWithoutPhotoColor));
        break;
    default:
        // Clears the icon that a reused cell still carries from its last post; the next step then
        // hides the empty view.
        socialIconView->setImage({});
    }
    socialIconView->setVisible(!socialIconView->image().isNull());

    const bool isShare = item.isShare();
    likeButton->setVisible(isShare);
    flagButton->setVisible(isShare);
    updateLikeButton(item);
    updateFlagButton(item);
    // A post that is no share passes no count, which also replaces the one left by the post shown
    // before.
    setTotalComments(isShare ? item.commentsTotalComments() : std::nullopt);
    updateView();
}

// Works from what the views hold now, so call it again after setting the avatar or a label's text.
// `configure` ends with it, but an avatar that comes later needs its own call.
void LFSocialContentTableViewCell::updateView() {
    avatarView->setVisible(!avatarView->image().isNull());
    for (Label *label : {nameLabel, timeLabel, captionLabel, sourceLabel})
        label->setVisible(!label->text().isEmpty());
}

void LFSocialContentTableViewCell::updateLikeButton(const KVQSocialContentItem &item) {
    likeButton->setTotalLikes(item.likesTotalLikes(), item.likesIncludesYou());
}

void LFSocialContentTableViewCell::updateFlagButton(const KVQSocialContentItem &item) {
    flagButton->setSelected(item.flagIncludesYou());
}

// The count goes in before the visibility is worked out, because the button itself is asked
// whether its count is valid. A valid count still stays hidden when comments are turned off.
void LFSocialContentTableViewCell::setTotalComments(std::optional<qint64> total) {
    commentButton->setTotalComments(total);
    commentButton->setVisible(m_commentsEnabled && commentButton->hasValidCommentCount());
}

// Replaces the centred mode chosen for the placeholder, so that the photo fills its square. Call
// it after `configure`, which would put the placeholder back.
void LFSocialContentTableViewCell::setPhoto(const QImage &image) {
    photoView->setContentMode(ContentMode::AspectFill);
    photoView->setImage(Image(image));
}

// The colour returns after a second, or sooner if the cell is reused.
void LFSocialContentTableViewCell::highlightName() {
    nameLabel->setTextColor(style::kTint);
    m_nameHighlight.start(kNameHighlightTime, [this] { nameLabel->setTextColor(kNameColor); });
}

// Every setting is written for both values, so a cell can turn from head to ordinary row and back.
// The background has to be clear at the head, since the shadow lies outside the white card.
void LFSocialContentTableViewCell::setShowsAsThreadHead(bool head) {
    m_isThreadHead = head;
    m_gap->setVisible(!head);
    layout()->setContentsMargins(0, 0, 0, head ? kShadowReach : 0);
    setBackgroundColor(head ? style::kClear : style::kBackground);
    update();
}

void LFSocialContentTableViewCell::draw(QPainter &painter) {
    if (!m_isThreadHead)
        return Cell::draw(painter);
    // White on a drop shadow, and no separator: offset (0, 2), a radius of 4, black at 0.35.
    const QRect content = rect().adjusted(0, 0, 0, -kShadowReach);
    // For a row 106 high, the card covers rows 0 to 99 and `bottom()` is 99, so the gradient fades
    // from 95 to 105. The strip filled next is 4 + 6 + 1 = 11 high and ends on 105, the last row
    // of the cell.
    QLinearGradient shadow(0, content.bottom() - kShadowBlur, 0, content.bottom() + kShadowReach);
    shadow.setColorAt(0, QColor::fromRgbF(0, 0, 0, kShadowOpacity));
    shadow.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
    painter.fillRect(QRect(0, content.bottom() - kShadowBlur, width(), kShadowBlur + kShadowReach + 1), shadow);
    // Painted last so that the card covers the upper end of the gradient. In the example rows 95
    // to 99 disappear beneath it and the 6 rows below remain as the shadow.
    painter.fillRect(content, style::kBackground);
}

void LFSocialContentTableViewCell::prepareForReuse() {
    // Once stopped, the timer no longer restores the name's colour, so it is set by hand right
    // after.
    m_nameHighlight.stop();
    nameLabel->setTextColor(kNameColor);
    // Emptied so that the next post does not appear with the old pictures; `updateView` then hides
    // the avatar until a new one is set.
    avatarView->setImage({});
    photoView->setImage({});
}

} // namespace qh
