/*
 * Runs the chat between the signed-in user and one recipient: opens it, lists and sends messages,
 * and follows both sides' messaging status. The static opener yields a screen once the manager has
 * established the connection. Each coming appearance then subscribes to incoming messages before
 * loading the history into the model. Arrivals and send results go into the model first and then
 * to the table, which reads its rows back from it. Status changes meet in
 * updateMessagingInterface, which sets the composer, the Send and block buttons and the banner,
 * while placeViews computes the whole layout from the current state.
 */
#include "features/messages/KVQMessagesViewController.h"

#include "foundation/dates/GregorianCalendar.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/containers/Bars.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/ProgressBar.h"
#include "kit/controls/TextView.h"
#include "kit/overlays/ProgressOverlay.h"
#include "messaging/KVQMessagingManager.h"
#include "model/event/Event.h"
#include "model/event/GameActions.h"
#include "model/people/Attendee.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/screens/BarButtons.h"
#include "navigation/screens/BarColors.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/Timer.h"
#include "platform/chat/InputLanguages.h"
#include "platform/chat/MessageSound.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Stylesheet.h"
#include "theme/images/KVQAvatarImageFactory.h"
#include "views/KVQNotificationBarViewController.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QRegularExpression>

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

constexpr int kSideMargin = 8;
constexpr int kBubblePadding = 10;
constexpr int kTopLabelHeight = 20;
constexpr int kTopLabelHeightWithoutTimestamp = 10;
constexpr int kBottomLabelHeight = 20;
constexpr int kProgressHeight = 3;
/// Keeps the first time stamp clear of the bar above the list.
constexpr int kListTopPadding = 10;
constexpr Seconds kBannerSlide{0.25};
/// A later message starts a new stretch, with its own time stamp, after more than this many whole minutes.
constexpr qint64 kTimestampGapMinutes = 5;

// White stands in for a colour text that cannot be read.
QColor outgoingBubbleColor() {
    return colorWithHexString(u"#DFF4FA"_s, 1).value_or(Qt::white);
}

QColor incomingBubbleColor() {
    return colorWithHexString(u"#E9E9E9"_s, 1).value_or(Qt::white);
}

QFont messagesFont() {
    return style::font();
}

/// "9:41 AM" today, "Yesterday 9:41 AM", or the day and the time.
QString timestampText(const QDateTime &date) {
    using Style = DateFormatter::Style;
    // The calendar and the formatters share one zone, so that the choice between today and
    // yesterday agrees with the time that is printed.
    const QTimeZone zone = Clock::deviceZone();
    const GregorianCalendar calendar(zone);
    const QString time = DateFormatter::fromStyles(Style::None, Style::Short).inTimeZone(zone).stringFromDate(date);
    if (calendar.dateIsToday(date))
        return time;
    if (calendar.dateIsYesterday(date))
        return formatText(Strings::MessagingYesterday(), time);
    return DateFormatter::fromStyles(Style::Medium, Style::Short).inTimeZone(zone).stringFromDate(date);
}

// Nothing comes back for a notice that is not an object, and the observer then ignores it.
std::optional<KVQMessage> messageOfNotice(const Value &notice) {
    if (!notice.isObject())
        return std::nullopt;
    KVQMessage message(notice[u"text"_s].toText(), notice[u"sender_oid"_s].toText(), notice[u"receiver_oid"_s].toText(),
                       notice[u"date"_s].asDate(), notice[u"event_oid"_s].toText());
    message.status = KVQMessageStatus::Sent;
    // Whatever the manager announces came from the broker, which tells when it stored it.
    message.timeToken = notice[u"time_token"_s].asInteger();
    return message;
}

} // namespace

// The bubble.

KVQMessageCell::KVQMessageCell()
    : m_topLabel(new Label({}, style::font(12), style::kSecondaryText)), m_bubble(new View),
      m_textLabel(new Label({}, messagesFont(), Qt::black, 0)), m_avatarImageView(new ImageView),
      m_bottomLabel(new Label({}, style::font(12), style::kDestructive)) {
    setObjectName(u"message_cell"_s);
    m_topLabel->setAlignment(Qt::AlignCenter);
    m_bubble->setCornerRadius(16);
    // The text is a child of the bubble, so it is placed in the bubble's coordinates; the
    // remaining parts belong to the cell itself.
    m_textLabel->setParent(m_bubble);
    m_textLabel->setObjectName(u"message_text"_s);
    for (QWidget *child : std::initializer_list<QWidget *>{m_topLabel, m_bubble, m_avatarImageView, m_bottomLabel})
        child->setParent(this);
}

QList<QTextLayout::FormatRange> KVQMessageCell::linkFormats(const QString &text) {
    static const QRegularExpression address(u"(?:https?://|www\\.)[^\\s<>\"]+"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    QTextCharFormat link;
    link.setForeground(style::kTint);
    link.setFontUnderline(true);
    link.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QList<QTextLayout::FormatRange> formats;
    for (auto found = address.globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        // An address in brackets at the end of a sentence gives up both the full stop and the
        // closing bracket, one character per round. The range keeps its start and becomes shorter.
        qsizetype length = match.capturedLength();
        // A sentence's own punctuation after an address is not part of it.
        while (length > 0 && u".,;:!?)'"_s.contains(text.at(match.capturedStart() + length - 1)))
            --length;
        formats << QTextLayout::FormatRange{int(match.capturedStart()), int(length), link};
    }
    return formats;
}

// Sets again whatever an earlier message may have left in a reused cell. An empty time stamp means
// that none is shown, and bubbleFrame then keeps less room at the top.
void KVQMessageCell::configure(const KVQMessage &message, bool isOutgoing, const QString &timestamp) {
    m_isOutgoing = isOutgoing;
    m_topLabel->setText(timestamp);
    m_textLabel->setText(message.text, linkFormats(message.text));
    m_bubble->setBackgroundColor(isOutgoing ? outgoingBubbleColor() : incomingBubbleColor());
    m_avatarImageView->setVisible(!isOutgoing);
    m_bottomLabel->setText(message.status == KVQMessageStatus::Failed ? Strings::MessagingNotSent() : QString());
    m_bottomLabel->setAlignment(isOutgoing ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // A new text or stamp changes the height the cell needs, so it is announced in addition to the
    // new layout.
    updateGeometry();
    setNeedsLayout();
}

// The single source of the bubble's place, for measuring and for layout. An outgoing bubble in a
// cell 320 wide has 304 of room, so its text may be at most 304 * 4 / 5 - 20 = 223 wide. Text that
// uses 100 gives a bubble 120 wide at x = 320 - 8 - 120 = 192. An incoming bubble starts to the
// right of the picture.
QRect KVQMessageCell::bubbleFrame(int width) const {
    const int top = m_topLabel->text().isEmpty() ? kTopLabelHeightWithoutTimestamp : kTopLabelHeight;
    const int avatarRoom = m_isOutgoing ? 0 : kAvatarSize + kSideMargin;
    // The lower bounds here and below keep the text at least 1 wide, even before the cell has been
    // given a real width.
    const int room = std::max(width - 2 * kSideMargin - avatarRoom, 2 * kBubblePadding + 1);
    const int widest = room * 4 / 5 - 2 * kBubblePadding;
    // Breaking the text at the widest allowed shapes it once; its longest line then gives the bubble's width.
    const int textWidth = std::max(m_textLabel->usedWidth(std::max(widest, 1)), 1);
    const QSize size(textWidth + 2 * kBubblePadding, m_textLabel->heightForWidth(textWidth) + 2 * kBubblePadding);
    const int x = m_isOutgoing ? width - kSideMargin - size.width() : kSideMargin + avatarRoom;
    return {QPoint(x, top), size};
}

// Must add up the same parts as layoutSubviews, or rows would be cut off or show gaps. An outgoing
// bubble 40 high without a time stamp gives 10 + 40 + 20 = 70; the last 20 are kept also when
// there is no failure to report.
int KVQMessageCell::heightForWidth(int width) const {
    const QRect bubble = bubbleFrame(width);
    const int rowHeight = m_isOutgoing ? bubble.height() : std::max(bubble.height(), kAvatarSize);
    return bubble.top() + rowHeight + kBottomLabelHeight;
}

void KVQMessageCell::layoutSubviews() {
    const QRect bubble = bubbleFrame(width());
    m_topLabel->setGeometry(0, 0, width(), bubble.top());
    m_bubble->setGeometry(bubble);
    m_textLabel->setGeometry(QRect({}, bubble.size()) -
                             QMargins(kBubblePadding, kBubblePadding, kBubblePadding, kBubblePadding));
    const int rowHeight = m_isOutgoing ? bubble.height() : std::max(bubble.height(), kAvatarSize);
    // The picture stands on the lower edge of the row, level with the end of a tall bubble. Beside
    // a bubble shorter than the picture, rowHeight is the picture's own height.
    m_avatarImageView->setGeometry(kSideMargin, bubble.top() + rowHeight - kAvatarSize, kAvatarSize, kAvatarSize);
    m_bottomLabel->setGeometry(kSideMargin, bubble.top() + rowHeight, width() - 2 * kSideMargin, kBottomLabelHeight);
}

// Opening a conversation.

void KVQMessagesViewController::messagesViewControllerWithEvent(
    const std::shared_ptr<Event> &event, const std::shared_ptr<LFEntity> &recipient,
    std::function<void(const std::shared_ptr<KVQMessagesViewController> &)> completion) {
    // Opens with the shared manager and without a failure handler; a failure is then told by the
    // null screen alone.
    messagesViewControllerWithEvent(event, recipient, std::move(completion), KVQMessagingManager::sharedInstance());
}

void KVQMessagesViewController::messagesViewControllerWithEvent(
    const std::shared_ptr<Event> &event, const std::shared_ptr<LFEntity> &recipient,
    std::function<void(const std::shared_ptr<KVQMessagesViewController> &)> completion, KVQMessagingManager &manager,
    std::function<void(const Error &)> failure) {
    if (!completion)
        return;
    // Whoever asks is answered, also when there is nobody to chat as.
    const auto account = event && recipient ? manager.accountOf(event) : std::nullopt;
    if (!account || account->userOid.isEmpty())
        return completion(nullptr);
    // The callback below holds the screen while the connection is being made; without that share
    // it would be destroyed when this function returns.
    auto screen = std::make_shared<KVQMessagesViewController>(manager, event, recipient, account->userOid);
    manager.establishConnection(
        account->userOid, recipientIdFromRecipient(*recipient),
        [screen, completion](const std::optional<KVQMessagingChannelUser> &local,
                             const std::optional<KVQMessagingChannelUser> &remote) {
            // A side without a record counts as Unknown. For the local user that prevents sending,
            // for the other person it does not, as canSendMessages shows.
            screen->m_localStatus = local ? local->status : KVQMessagingStatus::Unknown;
            screen->m_remoteStatus = remote ? remote->status : KVQMessagingStatus::Unknown;
            completion(screen);
        },
        [completion, failure](const Error &error) {
            logError("Unable to open the conversation, with error: %@", error.description());
            // The error goes to the failure handler first, and the completion still follows with
            // null, so a caller that gives both hears twice of one failure.
            if (failure)
                failure(error);
            completion(nullptr);
        });
}

// The code is compared together with its domain, since error codes have a meaning only within
// their own domain.
bool KVQMessagesViewController::isUnreachable(const Error &error) {
    return error.domain == kKVQMessagingManagerErrorDomain && error.code == kKVQMessagingErrorNoChannel;
}

// An attendee's messaging id goes before the entity's own oid. With neither the result is empty,
// so callers must not take it for a usable id unchecked.
QString KVQMessagesViewController::recipientIdFromRecipient(const LFEntity &recipient) {
    if (const auto *attendee = dynamic_cast<const Attendee *>(&recipient); attendee && attendee->messagingId)
        return *attendee->messagingId;
    return recipient.oid.value_or(QString());
}

bool KVQMessagesViewController::isVisible() {
    return std::dynamic_pointer_cast<KVQMessagesViewController>(
               KVQNavigator::sharedInstance().visibleViewController()) != nullptr;
}

// The model is built from the members, because the parameters have been moved from by then.
// Members are initialised in the order of their declaration, so m_event and m_senderId must be
// declared before m_model.
KVQMessagesViewController::KVQMessagesViewController(KVQMessagingManager &manager, std::shared_ptr<Event> event,
                                                     std::shared_ptr<LFEntity> recipient, QString senderId)
    : m_manager(manager), m_event(std::move(event)), m_recipient(std::move(recipient)), m_senderId(std::move(senderId)),
      m_model(manager, m_event, m_senderId) {}

// Covers a screen that is destroyed without having disappeared first.
KVQMessagesViewController::~KVQMessagesViewController() {
    QObject::disconnect(m_inputModeObservation);
}

// The statuses.

bool KVQMessagesViewController::canSendMessages() const {
    // The two sides are judged differently: the user must be known to be enabled, while the other
    // person must merely not be known to block.
    return m_localStatus == KVQMessagingStatus::Enabled && m_remoteStatus != KVQMessagingStatus::Blocking;
}

bool KVQMessagesViewController::canReceiveMessages() const {
    return m_localStatus != KVQMessagingStatus::Disabled;
}

void KVQMessagesViewController::updateLocalStatus(KVQMessagingStatus local, KVQMessagingStatus remote) {
    // Compared before the members are overwritten. The interface is refreshed in a later turn of
    // the main queue, by which time both statuses are in place.
    const bool changed = local != m_localStatus || remote != m_remoteStatus;
    m_localStatus = local;
    m_remoteStatus = remote;
    if (changed)
        mainQueue().async(this, [this] { updateMessagingInterface(); });
}

// The widgets exist only once the view has been loaded, and a status may change before that.
// Repeated calls are harmless, since the banner functions return at once when nothing changes for
// them.
void KVQMessagesViewController::updateMessagingInterface() {
    if (!isViewLoaded())
        return;
    const bool canInteract = canReceiveMessages() && canSendMessages();
    m_composer->setReadOnly(!canInteract);
    m_composer->setFocusPolicy(canInteract ? Qt::StrongFocus : Qt::NoFocus);
    m_composerBar->setFocusPolicy(canInteract ? Qt::ClickFocus : Qt::NoFocus);
    // A user who loses the right to write in the middle of typing also loses the draft and the
    // focus; read-only alone would leave the focus in the box.
    if (!canInteract && m_composer->hasFocus()) {
        m_composer->setText({});
        m_composer->clearFocus();
    }
    updateSendButton();
    if (canSendMessages())
        dismissMessagingDisableBanner();
    else
        presentMessagingDisabledBanner();
    m_blockButton->setTitle(isBlocking() ? Strings::MessagingUnblock() : Strings::MessagingBlock());
    m_blockButton->setEnabled(shouldAllowToBlock());
}

// The screen.

QWidget *KVQMessagesViewController::loadView() {
    auto *root = new View(style::kBackground);
    m_messagesView = new TableView(TableView::Style::Plain, root);
    m_messagesView->setObjectName(u"messages_list"_s);
    m_messagesView->setSeparatorColor(style::kClear);
    m_messagesView->setEstimatedRowHeight(80);
    m_messagesView->setDataSource(this);
    m_messagesView->setDelegate(this);

    m_composerBar = new View(lf_superLightGrayColor(), root);
    m_composerBar->setHairlines(Qt::TopEdge);
    m_composer = new TextView(Strings::MessagingTypeAMessagePrompt());
    m_composer->setObjectName(u"message_composer"_s);
    m_composer->setFont(messagesFont());
    m_composer->setGrowsWithText(1, 5);
    m_composer->setCornerRadius(8);
    m_composer->setBackgroundColor(style::kBackground);
    m_sendButton = Button::filled(Strings::MessagingSend());
    m_sendButton->setObjectName(u"message_send_button"_s);
    m_sendButton->setFixedSize(60, 33);
    // Disabled from the start because the box is empty; updateSendButton decides from then on.
    m_sendButton->setEnabled(false);
    row({grow(m_composer.data()), aligned(m_sendButton.data(), Qt::AlignBottom)})
        .spacing(8)
        .margins(8)
        .into(m_composerBar);
    // A tap on Send, or beside the text box, leaves the keyboard with the text box, so that the next message can be
    // typed at once; the window would take it otherwise.
    m_composerBar->setFocusProxy(m_composer);

    m_progressView = new ProgressBar(root);
    m_progressView->setObjectName(u"message_send_progress"_s);
    m_progressView->hide();

    m_messagingDisabledBanner = new View(QColor::fromRgbF(0.1, 0.1, 0.1), root);
    m_messagingDisabledBanner->setObjectName(u"messaging_disabled_banner"_s);
    auto *bannerLabel =
        new Label(Strings::MessagingUnavailbleForThisAttendee(), style::boldFont(style::kBodySize), Qt::white, 0);
    bannerLabel->setAlignment(Qt::AlignCenter);
    column({bannerLabel}).margins(kSideMargin, 5).into(m_messagingDisabledBanner);
    m_messagingDisabledBanner->hide();
    return root;
}

void KVQMessagesViewController::viewDidLoad() {
    // A recipient that offers no display name leaves the title empty.
    setTitle(dynamic_cast<const KVQDisplayable *>(m_recipient.get())
                 ? dynamic_cast<const KVQDisplayable &>(*m_recipient).displayableName().value_or(QString())
                 : QString());
    // The text box asks this before it takes a change, so neither a long paste nor typing gets
    // past the length limit.
    m_composer->shouldChangeText = [this](int replaced, const QString &inserted) {
        return shouldChangeText(replaced, inserted);
    };
    // The text box may receive the focus while sending is not allowed; it gives it up again at
    // once.
    m_composer->beganEditing.connect(this, [this] {
        if (!canSendMessages()) {
            m_composer->clearFocus();
            return;
        }
        checkValidInputMode();
        updateSendButton();
    });
    m_composer->edited.connect(this, [this](const QString &) {
        updateSendButton();
        // The box grows from one line to five, and the list above has to give way as it does.
        placeViews();
    });
    m_sendButton->tapped.connect(this, [this] { send(); });
    m_blockButton = BarButtonItem::withTitle(Strings::MessagingBlock(), this, [this] { toggleBlock(); });
    m_blockButton->setAccessibilityIdentifier(u"messaging_block_button"_s);
    // A screen that is covered leaves the bar alone, which then serves another screen;
    // viewWillAppear applies the colours when this one returns.
    notifications().observe(KVQThemeEngineColorsDidChangeNotification, this, [this](const Notice &) {
        if (isOnScreen())
            configureBarTheme();
    });
    // A sign-out tells of itself as a user update without a user, and as the end of the chat session.
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this,
                            [this](const Notice &) { leaveUnlessUserSignedIn(); });
    notifications().observeFrom(&m_manager, kKVQMessagingManagerDidLoadConnectionsForUserNotification, this,
                                [this](const Notice &) { leaveUnlessUserSignedIn(); });
}

void KVQMessagesViewController::leaveUnlessUserSignedIn() {
    // A session that drops and comes back for the same user keeps the conversation; once its user has signed out, or
    // another has signed in, the screen goes, so that whoever holds the device next finds nothing of it.
    if ((!m_senderId.isEmpty() && m_manager.signedInUserOf(m_event) == m_senderId) || std::exchange(m_hasLeft, true))
        return;
    doneTapped();
}

void KVQMessagesViewController::viewWillAppear(bool animated) {
    // Has to precede configureBarTheme, which colours the bar that is made here when there is no
    // navigation stack.
    configureNavigationBar();
    KVQViewController::viewWillAppear(animated);
    configureBarTheme();
    // The overlay stays until the history has come or failed; configureMessaging's completion
    // takes it away and lets updateMessagingInterface decide about the block button.
    ProgressOverlay::showIn(view());
    m_blockButton->setEnabled(false);
    // A user quick to type, while the screen slides in, finds the keyboard's language known already.
    checkValidInputMode();
    placeViews();
    configureMessaging();
}

void KVQMessagesViewController::viewDidAppear(bool) {
    // An achievement won by sending is told above the text box and Send, not over them.
    KVQNotificationBarViewController::sharedInstance().keepBottomCardsAbove(m_composerBar);
    // Counts the messages of one stay on the screen; viewDidDisappear reports the number.
    m_sentMessages = 0;
    logMetricPageView();
    checkValidInputMode();
    updateSendButton();
    if (auto *method = QGuiApplication::inputMethod()) {
        // The keyboard's language can change while the screen is open, and both typing and Send
        // depend on it. The connection is kept so that viewWillDisappear can end it.
        m_inputModeObservation = QObject::connect(method, &QInputMethod::localeChanged, this, [this] {
            checkValidInputMode();
            updateSendButton();
        });
    }
}

void KVQMessagesViewController::viewWillDisappear(bool animated) {
    KVQViewController::viewWillDisappear(animated);
    QObject::disconnect(m_inputModeObservation);
}

void KVQMessagesViewController::viewDidDisappear(bool) {
    // Messages are still heard while the screen slides out and no longer once it has gone. The
    // next appearance subscribes anew and reads the history again.
    for (Connection &observation : std::exchange(m_messageObservations, {}))
        observation.disconnect();
    KVQMetricsManager::sharedInstance().logMetric(u"event_message_end"_s, {{u"sent"_s, m_sentMessages}});
}

void KVQMessagesViewController::viewDidLayoutSubviews() {
    placeViews();
}

void KVQMessagesViewController::logMetricPageView() {
    KVQMetricsManager::sharedInstance().pageView(
        u"Message Detail"_s, KVQMetricsManager::dictionaryWithTitle(u"Message Detail"_s, u"detail"_s));
}

// Takes the same way out as the Done button, so a delegate is told of this departure too.
bool KVQMessagesViewController::goBack() {
    doneTapped();
    return true;
}

// QRect's bottom is the last line inside the rectangle, so 1 is added to reach the first free one.
// Without a bar of its own the content starts at 0.
int KVQMessagesViewController::contentTop() const {
    return m_ownBar ? m_ownBar->geometry().bottom() + 1 : 0;
}

// Works out each position from the current sizes and flags instead of adjusting the last layout,
// so it can be called after any change, in any number, and also during the banner's slide.
void KVQMessagesViewController::placeViews() {
    if (!isViewLoaded())
        return;
    QWidget *root = view();
    const int width = root->width();
    if (m_ownBar)
        m_ownBar->setGeometry(0, 0, width, NavigationBar::kHeight);
    const int top = contentTop();
    const int composerHeight = fittingHeight(m_composerBar, width);
    m_composerBar->setGeometry(0, root->height() - composerHeight, width, composerHeight);
    // In a window lower than the composer the list gets height 0 instead of a negative one.
    m_messagesView->setGeometry(0, top, width, std::max(root->height() - composerHeight - top, 0));
    const int bannerHeight = fittingHeight(m_messagingDisabledBanner, width);
    // m_bannerShare runs from 0, wholly above the content's top edge, to 1, just below it. With
    // the top at 44, a banner 40 high and a share of 0.5, the banner stands at 44 - 40 + 20 = 24.
    m_messagingDisabledBanner->setGeometry(0, top - bannerHeight + qRound(m_bannerShare * bannerHeight), width,
                                           bannerHeight);
    // Follows the flag and not the share, so the list makes room in one step when the slide
    // begins.
    m_messagesView->setContentInset({0, kListTopPadding + (m_isShowingDisabledBanner ? bannerHeight : 0), 0, 0});
    m_progressView->setGeometry(0, top, width, kProgressHeight);
    // The order sets what covers what: the banner over the list, the progress bar over the banner,
    // and the screen's own bar over both, so that the banner can emerge from behind it.
    m_messagingDisabledBanner->raise();
    m_progressView->raise();
    if (m_ownBar)
        m_ownBar->raise();
}

// Within a navigation stack the buttons go into the stack's bar, and a left button that is already
// there is kept. Otherwise the screen makes a bar of its own, once, and reuses it on later
// appearances.
void KVQMessagesViewController::configureNavigationBar() {
    if (navigationController()) {
        if (!navigationItem().leftBarButtonItem())
            navigationItem().setLeftBarButtonItem(
                KVQBackBarButtonItem::backButtonItemWithTarget(this, [this] { doneTapped(); }));
        navigationItem().setRightBarButtonItem(m_blockButton);
        return;
    }
    if (!m_ownBar) {
        m_ownBar = new NavigationBar(view());
        m_ownBar->setObjectName(u"messages_navigation_bar"_s);
    }
    NavigationItem &item = m_ownBar->topItem();
    item.setTitle(title());
    item.setLeftBarButtonItem(doneButtonWithTarget(this, [this] { doneTapped(); }));
    item.setRightBarButtonItem(m_blockButton);
    m_ownBar->show();
}

void KVQMessagesViewController::configureBarTheme() {
    NavigationBar *bar = m_ownBar ? m_ownBar.data() : nullptr;
    if (!bar) {
        if (NavigationController *stack = navigationController())
            bar = stack->navigationBar();
    }
    if (!bar)
        return;
    applyThemeColors(bar);
}

// Loading and receiving.

void KVQMessagesViewController::configureMessaging() {
    // Appearing again without having disappeared would otherwise leave two observers, and each
    // message would be shown twice.
    for (Connection &observation : std::exchange(m_messageObservations, {}))
        observation.disconnect();
    // Subscribed before the history is asked for: a message that arrives in between goes into the
    // model, which merges it with the history. The other order would lose it.
    m_messageObservations << notifications().observeFrom(
        &m_manager, kKVQMessagingManagerDidReceiveMessageNotification, this, [this](const Notice &notice) {
            if (const auto message = messageOfNotice(notice.userInfo.value(kKVQMessagingManagerMessageKey)))
                didReceiveMessage(*message);
        });
    m_model.loadMessagesForRecipient(recipientId(), guarded(this, [this] {
                                         if (ProgressOverlay *overlay = ProgressOverlay::find(view()))
                                             overlay->dismiss();
                                         // What did not go is offered again, as it is right after a failed send.
                                         const KVQMessage *unsent = m_model.lastUnsentMessage();
                                         // A draft in the box goes first; an unsent text never
                                         // replaces it.
                                         if (unsent && m_composer->text().isEmpty())
                                             m_composer->setText(unsent->text);
                                         // The table is reloaded before the scroll, which needs
                                         // the new rows to exist. All of this runs after a failed
                                         // load as well, so the overlay does not stay.
                                         m_messagesView->reloadData();
                                         scrollToBottom(true);
                                         updateMessagingInterface();
                                         markRead();
                                     }));
}

// Handles two kinds of message: one from the recipient is shown with a sound, and the broker's
// copy of one that the user sent to the recipient updates the waiting message. Messages of another
// event are ignored altogether.
void KVQMessagesViewController::didReceiveMessage(const KVQMessage &message) {
    if (!m_event || !message.isAssociatedWithEvent(m_event->oid))
        return;
    if (message.senderId == recipientId()) {
        port<MessageSound>().playMessageSound();
        showArrivedMessage(message);
    } else if (message.senderId == m_senderId && message.recipient == recipientId()) {
        if (const auto moved = m_model.adoptBrokerCopy(message)) {
            // Its time stamp, and that of the message after it, follow the date of the copy that the broker sent.
            if (moved->from == moved->to)
                reloadRowAndNext(moved->to);
            else
                m_messagesView->reloadData();
        }
    }
    // Whatever of this event arrives while the conversation is open counts as read here.
    markRead();
    if (message.senderId != recipientId())
        return;
    // Someone taken to be blocking has just written, so the status held here may be out of date.
    // It is asked for again, and if the block is gone the banner leaves and the composer opens.
    if (m_remoteStatus == KVQMessagingStatus::Blocking) {
        m_manager.refreshMessagingStatus(recipientId(),
                                         guarded(this,
                                                 [this](const std::optional<KVQMessagingChannelUser> &local,
                                                        const std::optional<KVQMessagingChannelUser> &remote) {
                                                     updateLocalStatus(
                                                         local ? local->status : KVQMessagingStatus::Unknown,
                                                         remote ? remote->status : KVQMessagingStatus::Unknown);
                                                 }),
                                         {});
    }
}

void KVQMessagesViewController::markRead() {
    // Once a turn, however many messages came in it.
    if (std::exchange(m_isReadMarkDue, true))
        return;
    mainQueue().async(guarded(this, [this] {
        m_isReadMarkDue = false;
        // Read through the last message shown, and through those that arrived in the same turn and join the list
        // just after this. This device's own "now" would count a later message as read while its clock runs ahead, or
        // the one on screen as unread while it lags. The history dates a message by its sender's clock and a live
        // delivery by the broker's, and the store keeps whichever came first, so the later of the two counts.
        std::optional<QDateTime> read;
        const auto readThrough = [&read](const KVQMessage &message) {
            if (!message.timeToken)
                return;
            // With a message date of 12:00:00.000 and a token that stands for 12:00:00.250, the
            // conversation is read through 12:00:00.251. The extra millisecond puts the mark after
            // the message and not level with it.
            const QDateTime through =
                std::max(message.date, dateFromRealtimeTimeToken(message.timeToken).value_or(message.date)).addMSecs(1);
            read = read ? std::max(*read, through) : through;
        };
        if (const KVQMessage *last = m_model.lastBrokerDatedMessage())
            readThrough(*last);
        for (const KVQMessage &arriving : std::as_const(m_arrivals))
            readThrough(arriving);
        // The device's clock is used only when no message with a time token is at hand, as in a
        // conversation that is still empty.
        m_manager.updateLastReadStatus(read.value_or(Clock::now()), m_senderId, recipientId());
    }));
}

// For a single message that has just been added to the model. The added row is numbered as it is
// after the insertion and the changed one as it was before, which is why both carry the same
// number: the message now at row + 1 was at row.
void KVQMessagesViewController::showAddedRow(qsizetype row) {
    // Only the new bubble is made and measured, and the one after it, whose time stamp may change.
    Changeset changes{.addedIndexPaths = {{0, int(row)}}};
    if (row + 1 < m_model.numberOfMessages())
        changes.changedIndexPaths << IndexPath{0, int(row)};
    m_messagesView->applyChanges(changes, false);
}

void KVQMessagesViewController::showArrivedMessage(const KVQMessage &message) {
    // What arrives in one turn joins the list together, which is then laid out and scrolled once: a burst of messages
    // costs the list a layout a turn, not one a message.
    m_arrivals << message;
    // The first arrival has queued the job already, and that job takes all that have gathered by
    // the time it runs.
    if (m_arrivals.size() > 1)
        return;
    mainQueue().async(guarded(this, [this] {
        // The rows that came, as they are numbered once all have come.
        QList<int> added;
        for (const KVQMessage &arrived : std::exchange(m_arrivals, {})) {
            const int row = int(m_model.addMessage(arrived));
            // A message inserted at or above an earlier one pushes it down. With 10 and 40 in the
            // list, an arriving 30 gets row 1; a 20 after it also gets row 1, so the 30 is
            // corrected to row 2.
            for (int &earlier : added)
                earlier += earlier >= row ? 1 : 0;
            added << row;
        }
        Changeset changes;
        const QSet<int> isAdded(added.cbegin(), added.cend());
        for (const int row : added) {
            changes.addedIndexPaths << IndexPath{0, row};
            // The message after a new one may change its time stamp; it is named as it was numbered before.
            const int next = row + 1;
            // A new row needs no separate refresh, since its cell is made with the right stamp
            // anyway, and after the last message there is nothing to refresh.
            if (next >= m_model.numberOfMessages() || isAdded.contains(next))
                continue;
            // Subtracts the new rows above to get the old number. In the list 10, 20, 30, 40 with
            // rows 1 and 2 new, the 40 is at row 3 and was at 3 - 2 = 1.
            const IndexPath before{
                0, next - int(std::ranges::count_if(added, [next](int other) { return other < next; }))};
            if (!changes.changedIndexPaths.contains(before))
                changes.changedIndexPaths << before;
        }
        m_messagesView->applyChanges(changes, false);
        scrollToBottom(true);
    }));
}

// The next row is included because its time stamp depends on how far its date lies from this
// one's.
void KVQMessagesViewController::reloadRowAndNext(qsizetype row) {
    QList<IndexPath> rows = {{0, int(row)}};
    if (row + 1 < m_model.numberOfMessages())
        rows << IndexPath{0, int(row + 1)};
    m_messagesView->reloadItems(rows);
}

// An empty list has no last row to scroll to; the row number would be -1.
void KVQMessagesViewController::scrollToBottom(bool animated) {
    if (m_model.numberOfMessages() > 0)
        m_messagesView->scrollToItem({0, int(m_model.numberOfMessages() - 1)}, ScrollPosition::End, animated);
}

// The composer.

bool KVQMessagesViewController::shouldChangeText(int replaced, const QString &inserted) const {
    // The length the text would have after the change: 10 characters with 4 replaced by 6 make 12.
    // QString counts UTF-16 units, so many emoji count as two or more.
    const qsizetype length = m_composer->text().size() - replaced + inserted.size();
    return m_isValidInputMode && length <= kMaximumTextLength;
}

// The result is remembered because shouldChangeText needs it for each change. An unknown current
// language counts as not valid.
void KVQMessagesViewController::checkValidInputMode() {
    InputLanguages &languages = port<InputLanguages>();
    const auto current = languages.currentLanguage();
    m_isValidInputMode = current && languages.activeLanguages().contains(*current);
}

// Has to be called whenever one of its conditions changes: the statuses, the input language, a
// send in progress or the text.
void KVQMessagesViewController::updateSendButton() {
    const bool canInteract = canReceiveMessages() && canSendMessages();
    m_sendButton->setEnabled(canInteract && m_isValidInputMode && !m_isSending && !m_composer->text().isEmpty());
}

void KVQMessagesViewController::send() {
    const QString text = m_composer->text();
    // One message at a time: the one on its way keeps its state, and the draft stays.
    if (m_isSending)
        return;
    if (text.isEmpty() || !canSendMessages())
        return finishSend(true, text);
    // Set before the message is handed over and cleared in finishSend, so each outcome of the send
    // has to end there, or the button would stay disabled.
    m_isSending = true;
    // It counts for the game as soon as it is sent, whatever then comes of it.
    port<GameActions>().actionOccured(GameTrigger::SendMessage, m_event);
    // The message enters the list only when its outcome is known, but it bears the time at which
    // it was sent, and addMessage places it by that time.
    KVQMessage message = KVQMessage::messageWithText(text, m_senderId, recipientId(), Clock::now(), m_event->oid);
    m_manager.sendMessage(message, guarded(this, [this](double) { m_progressView->setProgress(0.5, true); }),
                          guarded(this,
                                  [this, message]() mutable {
                                      // The callback changes its own copy of the message. Sent
                                      // without a time token is the state that adoptBrokerCopy
                                      // looks for when the broker's copy comes back.
                                      message.status = KVQMessageStatus::Sent;
                                      // Earlier failed attempts go before the new message is
                                      // added, so that the row is counted in the final list. If
                                      // any went, several rows have moved and the whole table is
                                      // reloaded; otherwise one insertion is enough.
                                      const bool hadFailed = m_model.removeFailedMessages(message.text) > 0;
                                      const qsizetype row = m_model.addMessage(message);
                                      if (hadFailed)
                                          m_messagesView->reloadData();
                                      else
                                          showAddedRow(row);
                                      ++m_sentMessages;
                                      finishSend(true, message.text);
                                  }),
                          guarded(this, [this, message](const Error &error) mutable {
                              logError("Unable to send the message, with error: %@", error.description());
                              // A failed message joins the list as well, where its cell marks it
                              // as not sent, while finishSend leaves the text in the box for
                              // another try.
                              message.status = KVQMessageStatus::Failed;
                              showAddedRow(m_model.addMessage(message));
                              finishSend(false, message.text);
                          }));
    // The message is on its way before the screen shows it going.
    m_progressView->show();
    updateSendButton();
}

void KVQMessagesViewController::finishSend(bool sent, const QString &text) {
    // Cleared first, because updateMessagingInterface below works out the Send button from it.
    m_isSending = false;
    // A message that did not go keeps its text, so that the user can send it again; what the user began to type while
    // it was on its way stays too.
    if (sent && m_composer->text() == text)
        m_composer->setText({});
    m_progressView->setProgress(1.0, true);
    callAfter(Seconds(1.0), m_progressView.data(), [bar = m_progressView] {
        if (bar)
            bar->hide();
    });
    scrollToBottom(true);
    updateMessagingInterface();
    // Emptying a box of several lines makes the composer lower, and the list takes up the space.
    placeViews();
}

// The list.

int KVQMessagesViewController::numberOfRows(TableView &, int) {
    return int(m_model.numberOfMessages());
}

bool KVQMessagesViewController::shouldDisplayTimestampForRowAtIndexPath(IndexPath indexPath) const {
    const KVQMessage *message = m_model.messageDataForRow(indexPath.row);
    const KVQMessage *previous = m_model.messageDataForRow(indexPath.row - 1);
    // The first message has no predecessor and always gets a stamp; a row without a message gets
    // none.
    if (!message || !previous)
        return message != nullptr;
    // Whole minutes are compared: 359 seconds make 5 and give no stamp, 360 make 6 and give one.
    // The absolute value makes the order of the two dates irrelevant.
    return std::abs(previous->date.secsTo(message->date) / 60) > kTimestampGapMinutes;
}

Cell *KVQMessagesViewController::cellForRow(TableView &table, IndexPath indexPath) {
    auto *cell = table.dequeue<KVQMessageCell>();
    const KVQMessage *message = m_model.messageDataForRow(indexPath.row);
    if (!message)
        return cell;
    const bool isOutgoing = message->senderId == m_senderId;
    cell->configure(*message, isOutgoing,
                    shouldDisplayTimestampForRowAtIndexPath(indexPath) ? timestampText(message->date) : QString());
    // The user's own bubbles hide the picture, so no image is requested for them.
    if (!isOutgoing)
        KVQAvatarImageFactory::loadAvatar(cell->avatarImageView(), m_model.avatarUrlForRow(indexPath.row),
                                          {KVQMessageCell::kAvatarSize, KVQMessageCell::kAvatarSize});
    return cell;
}

// Blocking and leaving.

void KVQMessagesViewController::toggleBlock() {
    // Prevents a second request while the first is on its way, which would be worked out from a
    // state about to change.
    m_blockButton->setEnabled(false);
    m_manager.setBlockState(
        !isBlocking(), recipientId(),
        guarded(this,
                [this](const std::optional<KVQMessagingChannelUser> &local,
                       const std::optional<KVQMessagingChannelUser> &remote) {
                    updateLocalStatus(local ? local->status : KVQMessagingStatus::Unknown,
                                      remote ? remote->status : KVQMessagingStatus::Unknown);
                }),
        // The button stays disabled until the interface is next refreshed.
        [](const Error &error) { logError("Unable to change the blocking, with error: %@", error.description()); });
}

// A delegate takes over the whole departure, and nothing else is done here. Without one, the
// screen pops itself only if it is on top and not the first of its stack; in all other cases it is
// dismissed.
void KVQMessagesViewController::doneTapped() {
    if (m_messagesViewDelegate)
        return m_messagesViewDelegate->messagesViewControllerDidFinish(*this);
    NavigationController *stack = navigationController();
    if (stack && stack->topViewController().get() == this && stack->viewControllers().size() > 1)
        stack->popViewController();
    else
        dismiss();
}

// The banner.

void KVQMessagesViewController::presentMessagingDisabledBanner() {
    // updateMessagingInterface calls this at each refresh while sending is impossible; the check
    // keeps a banner that is already there from sliding in again.
    if (m_isShowingDisabledBanner)
        return;
    m_isShowingDisabledBanner = true;
    m_messagingDisabledBanner->show();
    // Puts the banner in its starting place, with its current height, before the first step of the
    // slide is drawn.
    placeViews();
    m_bannerSlide.start(kBannerSlide, [this](qreal progress) {
        m_bannerShare = progress;
        placeViews();
    });
}

void KVQMessagesViewController::dismissMessagingDisableBanner() {
    if (!m_isShowingDisabledBanner)
        return;
    // Lowered at the start of the slide, so the placeViews that follows gives the list its room
    // back at once.
    m_isShowingDisabledBanner = false;
    placeViews();
    // Under the screen's own bar the banner slides up behind it; under a stack's bar it keeps its place until it goes.
    const bool slides = !m_ownBar.isNull();
    m_bannerSlide.start(
        kBannerSlide,
        [this, slides](qreal progress) {
            if (slides)
                m_bannerShare = 1 - progress;
            placeViews();
        },
        [this] {
            // The share is reset only now, also when the banner did not slide, so that the next
            // presentation starts from above the edge.
            m_bannerShare = 0;
            m_messagingDisabledBanner->hide();
            placeViews();
        });
}

} // namespace qh
