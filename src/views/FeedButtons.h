#pragma once

#include "kit/controls/Button.h"

namespace qh {

/// A post's like count, filled in while the user likes it.
class KVQLikeButton : public Button {
public:
    KVQLikeButton();
    /// "Like" without likes, else "%@ Like" or "%@ Likes".
    void setTotalLikes(qint64 total, bool incluesYou);
    bool includesYou() const { return isSelected(); }
};

/// A post's comment count; it has no title while the count is unknown.
class LFCommentButton : public Button {
public:
    LFCommentButton();
    void setTotalComments(std::optional<qint64> total);
    bool hasValidCommentCount() const { return !title().isEmpty(); }
};

/// Selected while the user has flagged the post or comment.
class LFFlagButton : public Button {
public:
    LFFlagButton();
};

} // namespace qh
