#pragma once

#include "kit/scrolling/Cell.h"
#include "platform/Signal.h"
#include "platform/Timer.h"
#include "sync/feed/KVQSocialContentItem.h"

namespace qh {

class ImageView;
class Label;
class KVQLikeButton;
class LFCommentButton;
class LFFlagButton;
class KVQSocialContentImager;

/// One post of the feed: who, when, what, a square photo as wide as the row, and its like, comment and flag buttons.
/// Parts with nothing to show are hidden, so a reused cell keeps no empty area of the post before.
class LFSocialContentTableViewCell : public Cell {
public:
    LFSocialContentTableViewCell();

    Signal<> likeButtonTapped;
    Signal<> commentButtonTapped;
    Signal<> flagButtonTapped;
    /// Comes before `authorTapped` when it was the name that was tapped.
    Signal<> nameTapped;
    Signal<> authorTapped;
    Signal<> photoTapped;
    /// Anywhere else on the row but its buttons, margins and gaps included.
    Signal<> bodyTapped;

    /// `source` names what was shared; empty for none.
    /// `source` names where a share comes from, after "Shared from "; absent for a post that is no share.
    void configure(const KVQSocialContentItem &item, const MaybeText &source, bool commentsEnabled);
    void updateLikeButton(const KVQSocialContentItem &item);
    void updateFlagButton(const KVQSocialContentItem &item);
    void setTotalComments(std::optional<qint64> total);
    void setPhoto(const QImage &image);
    /// Marks the name as tapped for a second.
    void highlightName();
    /// Hides what has nothing to show: the avatar without its image, and the labels without text.
    void updateView();
    /// At the head of a thread the post is a white card on a drop shadow, without a separator or the band under it.
    void setShowsAsThreadHead(bool head);
    /// Where the photo goes: a square as wide as the row.
    QSize defaultPhotoSize() const;
    /// The same for a row of that width.
    static QSize photoSizeForWidth(int width);

    ImageView *avatarView;
    Label *nameLabel;
    Label *timeLabel;
    Label *captionLabel;
    Label *sourceLabel;
    ImageView *photoView;
    ImageView *socialIconView;
    KVQLikeButton *likeButton;
    LFCommentButton *commentButton;
    LFFlagButton *flagButton;

protected:
    void draw(QPainter &painter) override;
    void prepareForReuse() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_commentsEnabled = true;
    bool m_hasPhoto = false;
    bool m_isThreadHead = false;
    View *m_gap;
    Timer m_nameHighlight;
};

} // namespace qh
