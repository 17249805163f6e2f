#pragma once

#include "features/messages/KVQMessagesModel.h"
#include "kit/Animation.h"
#include "kit/controls/Button.h"
#include "kit/controls/TextView.h"
#include "kit/scrolling/TableView.h"
#include "messaging/KVQMessage.h"
#include "navigation/screens/KVQViewController.h"
#include "navigation/screens/ScreenProtocols.h"

#include <QPointer>

namespace qh {

class Event;
class ImageView;
class KVQMessagesViewController;
class KVQMessagingManager;
class Label;
class LFEntity;
class NavigationBar;
class ProgressBar;

/// Told when the user leaves a conversation; it then sees to the screen.
struct KVQMessagesViewControllerDelegate {
    virtual ~KVQMessagesViewControllerDelegate() = default;
    virtual void messagesViewControllerDidFinish(KVQMessagesViewController &screen) = 0;
};

/// One message as a bubble: the user's own on the right, the other person's on the left beside their picture, with
/// the time above when it starts a new stretch of the conversation, and a mark below a message that was not sent.
class KVQMessageCell : public Cell {
public:
    static constexpr int kAvatarSize = 50;

    KVQMessageCell();

    void configure(const KVQMessage &message, bool isOutgoing, const QString &timestamp);
    /// The web addresses in a message's text, drawn as links: blue, underlined once.
    static QList<QTextLayout::FormatRange> linkFormats(const QString &text);
    ImageView *avatarImageView() const { return m_avatarImageView; }
    Label *textLabel() const { return m_textLabel; }
    Label *bottomLabel() const { return m_bottomLabel; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    void layoutSubviews() override;

private:
    /// The bubble's place in a cell of that width.
    QRect bubbleFrame(int width) const;

    Label *m_topLabel;
    View *m_bubble;
    Label *m_textLabel;
    ImageView *m_avatarImageView;
    Label *m_bottomLabel;
    bool m_isOutgoing = false;
};

/// The chat between the event's user and one other person of the event. It shows what the two have written, sends
/// what the user types, and keeps the composer locked while either side cannot take part, with a banner that says so
/// and the Block button that the user can turn it with. Made only by its factory.
class KVQMessagesViewController : public KVQViewController,
                                  public KVQMetricPageViewProtocol,
                                  public TableViewDataSource,
                                  public TableViewDelegate {
public:
    /// The most that the composer takes, in UTF-16 units.
    static constexpr int kMaximumTextLength = 500;

    /// Opens the conversation with the recipient, and completes with the screen once both sides are known, or with
    /// null when that fails, after telling `failure` why. It always completes, on the main thread; the caller shows
    /// the screen.
    static void
    messagesViewControllerWithEvent(const std::shared_ptr<Event> &event, const std::shared_ptr<LFEntity> &recipient,
                                    std::function<void(const std::shared_ptr<KVQMessagesViewController> &)> completion,
                                    KVQMessagingManager &manager, std::function<void(const Error &)> failure = {});
    /// Whether a failure to open a conversation says that the chat service has none for the two, as for somebody
    /// who cannot be messaged: trying again changes nothing.
    static bool isUnreachable(const Error &error);
    static void
    messagesViewControllerWithEvent(const std::shared_ptr<Event> &event, const std::shared_ptr<LFEntity> &recipient,
                                    std::function<void(const std::shared_ptr<KVQMessagesViewController> &)> completion);
    /// An attendee is reached by their messaging id, anybody else by their oid.
    static QString recipientIdFromRecipient(const LFEntity &recipient);
    /// Whether a conversation is what the user sees.
    static bool isVisible();

    KVQMessagesViewController(KVQMessagingManager &manager, std::shared_ptr<Event> event,
                              std::shared_ptr<LFEntity> recipient, QString senderId);
    ~KVQMessagesViewController() override;

    bool isRootController() const override { return true; }

    const std::shared_ptr<LFEntity> &recipient() const { return m_recipient; }
    QString recipientId() const { return recipientIdFromRecipient(*m_recipient); }
    KVQMessagesModel &model() { return m_model; }
    void setMessagesViewDelegate(KVQMessagesViewControllerDelegate *delegate) { m_messagesViewDelegate = delegate; }

    KVQMessagingStatus localStatus() const { return m_localStatus; }
    KVQMessagingStatus remoteStatus() const { return m_remoteStatus; }
    /// Stores both, and brings the screen in line when either changed.
    void updateLocalStatus(KVQMessagingStatus local, KVQMessagingStatus remote);
    bool canSendMessages() const;
    bool canReceiveMessages() const;
    bool isBlocking() const { return m_localStatus == KVQMessagingStatus::Blocking; }
    bool isEnabled() const { return m_localStatus != KVQMessagingStatus::Disabled; }
    bool shouldAllowToBlock() const { return isEnabled(); }
    bool isShowingDisabledBanner() const { return m_isShowingDisabledBanner; }
    int sentMessages() const { return m_sentMessages; }

    TextView *composer() const { return m_composer; }
    Button *sendButton() const { return m_sendButton; }
    const BarButtonItemPtr &blockButton() const { return m_blockButton; }
    TableView *messagesView() const { return m_messagesView; }

    /// Whether a change of the composer's text that replaces `replaced` units with `inserted` may be made.
    bool shouldChangeText(int replaced, const QString &inserted) const;
    bool shouldDisplayTimestampForRowAtIndexPath(IndexPath indexPath) const;
    void logMetricPageView() override;
    bool goBack() override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfRows(TableView &table, int section) override;
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    bool shouldSelectRow(TableView &, IndexPath) override { return false; }

private:
    void configureNavigationBar();
    void configureBarTheme();
    void configureMessaging();
    void updateMessagingInterface();
    void checkValidInputMode();
    void updateSendButton();
    void send();
    void finishSend(bool sent, const QString &text);
    /// Shows a message that the model has added at that row.
    void showAddedRow(qsizetype row);
    /// Adds a message of the other attendee to the list on the next turn, with whatever else came in this one.
    void showArrivedMessage(const KVQMessage &message);
    void reloadRowAndNext(qsizetype row);
    void didReceiveMessage(const KVQMessage &message);
    void toggleBlock();
    void doneTapped();
    /// Leaves, as Back does, once the user whose conversation this is has signed out.
    void leaveUnlessUserSignedIn();
    void presentMessagingDisabledBanner();
    void dismissMessagingDisableBanner();
    void placeViews();
    void scrollToBottom(bool animated);
    /// Sets the conversation's last read date just past the last message shown, on the next turn.
    void markRead();
    /// The top of the room below the bar.
    int contentTop() const;

    KVQMessagingManager &m_manager;
    std::shared_ptr<Event> m_event;
    std::shared_ptr<LFEntity> m_recipient;
    QString m_senderId;
    KVQMessagesModel m_model;
    KVQMessagesViewControllerDelegate *m_messagesViewDelegate = nullptr;
    KVQMessagingStatus m_localStatus = KVQMessagingStatus::Unknown;
    KVQMessagingStatus m_remoteStatus = KVQMessagingStatus::Unknown;
    int m_sentMessages = 0;
    bool m_isValidInputMode = false;
    bool m_isShowingDisabledBanner = false;
    bool m_isSending = false;
    bool m_isReadMarkDue = false;
    /// The sign-out has sent the screen away already.
    bool m_hasLeft = false;
    /// Messages of the other attendee that came in this turn, not yet in the list.
    QList<KVQMessage> m_arrivals;

    QPointer<NavigationBar> m_ownBar;
    QPointer<TableView> m_messagesView;
    QPointer<View> m_composerBar;
    QPointer<TextView> m_composer;
    QPointer<Button> m_sendButton;
    QPointer<ProgressBar> m_progressView;
    QPointer<View> m_messagingDisabledBanner;
    BarButtonItemPtr m_blockButton;
    /// 0 while the banner is out of sight, 1 while it is all in.
    qreal m_bannerShare = 0;
    Animation m_bannerSlide;
    QList<Connection> m_messageObservations;
    QMetaObject::Connection m_inputModeObservation;
};

} // namespace qh
