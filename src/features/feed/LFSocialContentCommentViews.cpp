/*
 * Builds the parts of a comment thread's screen: the row of a comment, the "View Previous" row
 * with its spinner, and the bar where a comment is typed. The rows pass taps on as signals and
 * leave loading and flagging to their owner. In the bar, each edit goes through textChanged, which
 * limits the text and sets the Send button; send hands the text to didSubmitText and waits for its
 * callback before it will send again.
 */
#include "features/feed/LFSocialContentCommentViews.h"

#include "features/feed/LFSocialContentCommentsModel.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/TextView.h"
#include "theme/Stylesheet.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "theme/images/KVQAvatarImageFactory.h"
#include "views/FeedButtons.h"

namespace qh {

// The result can be shorter than the maximum: 399 plain letters followed by an emoji of two units
// make 401, and as the emoji cannot be split, 399 remain.
QString truncatedComment(const QString &text, int maximum) {
    return wholeCharacterPrefix(text, maximum);
}

LFSocialContentCommentTableViewCell::LFSocialContentCommentTableViewCell()
    : avatarImageView(new ImageView), nameButton(new Button),
      timeLabel(new Label({}, style::font(12), QColor::fromRgbF(0.5, 0.5, 0.5))),
      commentLabel(new Label({}, style::font(12), QColor::fromRgbF(0.1, 0.1, 0.1), 0)), flagButton(new LFFlagButton) {
    setBackgroundColor(style::kBackground);
    setHighlightColor(style::kClear);
    avatarImageView->setFixedSize(34, 34);
    avatarImageView->setCornerRadius(View::kRound);
    avatarImageView->setContentMode(ContentMode::AspectFill);
    nameButton->setFont(style::boldFont(14));
    nameButton->setTitleColor(QColor::fromRgbF(0.1, 0.1, 0.1));
    nameButton->setContentAlignment(Qt::AlignLeft);
    nameButton->setObjectName(u"commentNameButton"_s);
    commentLabel->setObjectName(u"commentLabel"_s);
    commentLabel->setLineSpacing(2);
    const Stack texts = column({row({nameButton, stretch(), timeLabel}).spacing(8), commentLabel}).spacing(3);
    row({aligned(avatarImageView, Qt::AlignTop), grow(texts), aligned(flagButton, Qt::AlignTop)})
        .spacing(10)
        .margins({style::kMargin, 10, 8, 10})
        .into(this);
    // The inner buttons' taps are passed on as the cell's own signals, so an owner can listen to
    // the cell alone.
    nameButton->tapped.connect(this, [this] { nameTapped.notify(); });
    flagButton->tapped.connect(this, [this] { flagTapped.notify(); });
}

// Sets every part that differs between comments, so that a recycled cell keeps nothing of the one
// it showed before. The avatar is asked for at 34 by 34, the fixed size of its view.
void LFSocialContentCommentTableViewCell::configure(const LFSocialContentCommentItem &comment) {
    nameButton->setTitle(comment.contactName());
    commentLabel->setText(comment.body());
    timeLabel->setText(comment.relativeDateStringSinceCreation());
    flagButton->setSelected(comment.flagIncludesYou());
    KVQAvatarImageFactory::loadAvatar(avatarImageView, comment.contactAvatar(), {34, 34});
}

LFSocialContentViewPreviousTableViewCell::LFSocialContentViewPreviousTableViewCell()
    : m_label(new Label(QuillhavenStrings::SocialContentCommentViewPreviousTitle(), style::boldFont(14),
                        QColor::fromRgbF(0.1, 0.1, 0.1))),
      m_spinner(new ActivityIndicator) {
    setBackgroundColor(style::kBackground);
    setFixedHeight(kViewPreviousCellHeight);
    m_label->setObjectName(u"viewPreviousLabel"_s);
    // Label and spinner sit side by side in the layout and take turns; the row starts with the
    // label.
    m_spinner->hide();
    row({stretch(), centered(m_label), centered(m_spinner), stretch()}).into(this);
}

void LFSocialContentViewPreviousTableViewCell::showSpinner() {
    // Keeps mouse events from this cell and its children while the page loads, so a second tap on
    // the row does not ask for it again. hideSpinner has to undo this, or the row would stay dead.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_label->hide();
    m_spinner->show();
    m_spinner->startAnimating();
}

void LFSocialContentViewPreviousTableViewCell::hideSpinner() {
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_spinner->stopAnimating();
    m_spinner->hide();
    m_label->show();
}

bool LFSocialContentViewPreviousTableViewCell::isShowingSpinner() const {
    // Qt counts a widget as visible only while its ancestors are shown too, so this is also false
    // for a spinning cell that is not itself on show.
    return m_spinner->isVisible();
}

LFTextSubmissionView::LFTextSubmissionView()
    : m_textView(new TextView(QuillhavenStrings::SocialContentCommentPlaceHolder())),
      m_button(new Button(QuillhavenStrings::SocialContentCommentSendButtonTitle())) {
    setBackgroundColor(lf_superLightGrayColor());
    m_textView->setObjectName(u"commentTextView"_s);
    m_textView->setFont(lf_bodyTextFont());
    m_textView->setPlaceholderColor(lf_mediumGrayColor());
    // It grows with its text, which is at most 400 characters, and the bar with it.
    m_textView->setGrowsWithText(1, 0);
    m_textView->setTextInset(8);
    m_textView->setCornerRadius(QuillhavenStylesheet::regularButtonCornerRadius());
    m_textView->setBackgroundColor(style::kBackground);
    m_button->setObjectName(u"commentSendButton"_s);
    m_button->setFixedSize(60, 33);
    // A rounded rectangle in the colours of the lists' section headers, dimmed while pressed or disabled.
    m_button->setFont(style::boldFont(15));
    m_button->setCornerRadius(5);
    followTheme(this, [this] {
        m_button->setBackgroundColor(themeColor(themeKey::kListSectionHeaderBase, style::kTint));
        m_button->setTitleColor(themeColor(themeKey::kListSectionHeaderText, Qt::white));
    });
    // The bar starts empty, and there is nothing to send until textChanged sees some text.
    m_button->setEnabled(false);
    row({grow(m_textView), aligned(m_button, Qt::AlignBottom)}).spacing(8).margins(8).into(this);

    m_textView->beganEditing.connect(this, [this] {
        // When editing is refused, the bar is emptied and loses the focus, and didBeginEditing is
        // not sent.
        if (shouldAllowEditing && !shouldAllowEditing()) {
            reset();
            m_textView->clearFocus();
            return;
        }
        didBeginEditing.notify();
    });
    m_textView->edited.connect(this, [this](const QString &) { textChanged(); });
    m_button->tapped.connect(this, [this] { send(); });
}

void LFTextSubmissionView::textChanged() {
    // Typing that is no longer allowed, as the user has signed out meanwhile, ends.
    if (shouldAllowEditing && !shouldAllowEditing()) {
        reset();
        m_textView->clearFocus();
        return;
    }
    const QString text = m_textView->text();
    const QString cut = truncatedComment(text);
    // The text is written back only if something was cut, so ordinary typing keeps its cursor.
    // Pasting 450 plain letters leaves the first 400, with the cursor moved behind them because
    // replacing the text loses its place.
    if (cut != text) {
        m_textView->setText(cut);
        m_textView->moveCursor(QTextCursor::End);
    }
    // Spaces count as text here, so a comment of blanks alone enables Send.
    m_button->setEnabled(!cut.isEmpty());
}

void LFTextSubmissionView::send() {
    if (!didSubmitText || m_isSending)
        return;
    // Set before the call, because didSubmitText may answer at once: set afterwards, it would
    // overwrite that answer and block every later send.
    m_isSending = true;
    // The answer may come after the bar has been destroyed, which the QPointer detects before any
    // member is touched.
    didSubmitText(m_textView->text(), [this, alive = QPointer(this)](bool taken) {
        if (!alive)
            return;
        m_isSending = false;
        // Text that was not taken stays in the bar to be sent again, and Send follows whatever the
        // bar holds by then.
        if (taken)
            reset();
        else
            m_button->setEnabled(!m_textView->text().isEmpty());
    });
}

// Leaves m_isSending alone, so emptying the bar while a text is on its way does not open it for a
// second send.
void LFTextSubmissionView::reset() {
    m_textView->setText({});
    m_button->setEnabled(false);
}

} // namespace qh
