#pragma once

#include "kit/scrolling/Cell.h"
#include "platform/Signal.h"

namespace qh {

class ActivityIndicator;
class Button;
class ImageView;
class Label;
class LFFlagButton;
class LFSocialContentCommentItem;
class TextView;

/// The longest comment, in UTF-16 units.
inline constexpr int kMaximumCommentLength = 400;
/// The text cut to at most that many units, at the end of a whole character.
QString truncatedComment(const QString &text, int maximum = kMaximumCommentLength);

/// One comment: who wrote it, when, the text, and its flag.
class LFSocialContentCommentTableViewCell : public Cell {
public:
    LFSocialContentCommentTableViewCell();

    Signal<> nameTapped;
    Signal<> flagTapped;

    void configure(const LFSocialContentCommentItem &comment);

    ImageView *avatarImageView;
    Button *nameButton;
    Label *timeLabel;
    Label *commentLabel;
    LFFlagButton *flagButton;
};

/// "View Previous", or its spinner while the older comments load.
class LFSocialContentViewPreviousTableViewCell : public Cell {
public:
    static constexpr int kViewPreviousCellHeight = 50;

    LFSocialContentViewPreviousTableViewCell();
    void showSpinner();
    void hideSpinner();
    bool isShowingSpinner() const;

private:
    Label *m_label;
    ActivityIndicator *m_spinner;
};

/// The entry bar under a thread: a growing text view and Send. It knows nothing of comments: it hands the text on,
/// and empties itself when told the text was taken.
class LFTextSubmissionView : public View {
public:
    LFTextSubmissionView();

    /// The text, and a callback to call with whether it was taken.
    std::function<void(const QString &text, std::function<void(bool)> completion)> didSubmitText;
    /// Asked before editing begins, and as the text changes; editing is allowed without it.
    std::function<bool()> shouldAllowEditing;
    Signal<> didBeginEditing;

    void reset();
    TextView *textView() const { return m_textView; }
    Button *button() const { return m_button; }

private:
    void textChanged();
    void send();

    TextView *m_textView;
    Button *m_button;
    /// While the text sent is on its way: Send stays enabled, but sends nothing more until it is answered.
    bool m_isSending = false;
};

} // namespace qh
