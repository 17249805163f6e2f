/*
 * Shows the signed-in user's conversations as a table and opens one when its row is tapped. The
 * view controller owns the model and the table handler. When it is about to appear it subscribes
 * to messaging and attendee notices and then asks the model for the list; when it leaves it ends
 * those subscriptions. The model keeps what the messaging manager answers, and the handler fills
 * the rows from it, with names and pictures from the selected event's attendee directory. A tap
 * requests a chat screen asynchronously, and the handler, as that screen's delegate, pops it when
 * it finishes.
 */
#include "features/messages/KVQMessagesInboxViewController.h"

#include "database/DatabaseContexts.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/containers/NavigationController.h"
#include "kit/controllers/ScreenInFront.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "navigation/screens/BarButtons.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "sync/attendees/KVQAttendeeListDownloadOperation.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/Stylesheet.h"
#include "theme/images/Images.h"
#include "theme/images/KVQAvatarImageFactory.h"
#include "views/KVQToastView.h"

#include <QPainter>

namespace qh {
namespace {

namespace Pairs = LFLocalizationAndAccessibilityManager;

// The picture spans 4 to 54 in a row that is 59 high, which leaves 5 below it. A larger picture
// needs a larger kEstimatedHeight too, because heightForRow gives that constant for every row.
constexpr int kAvatarSize = 50;
constexpr QPoint kAvatarOrigin{10, 4};
constexpr int kGap = 10;
constexpr int kTrailing = 8;

// Null stands for no event, an empty id or a person the directory does not hold, so callers must
// cope without an attendee. Attendees are kept per event, hence the lookup in the context that
// belongs to this event's oid.
Attendee::Ptr attendeeWithMessagingId(const Event::Ptr &event, const QString &messagingId) {
    if (!event || messagingId.isEmpty())
        return nullptr;
    return Attendee::findByMessagingId(
        LFDataObjectManagedContextManager::lfDataObjectAttendeesManagedContextForEvent(event->oid).queue, messagingId);
}

} // namespace

// The model.

void KVQMessagesInboxModel::loadWithCompletion(Job completion) {
    // The list is only ever that of the user signed in now: after a log-out the next person at the device sees none
    // of it, neither kept through a failure nor brought by an answer to an earlier ask.
    const QString user = signedInUser();
    // The user is noted before the request leaves, so that the answer can be matched with whoever
    // is signed in when it comes. If A asks, signs out and B signs in, A's answer finds "B" signed
    // in and leaves an empty list.
    m_manager.activeConnections(guarded(this,
                                        [this, completion, user](const QList<KVQMessagingConnection> &loaded) {
                                            m_connectionsUser = user;
                                            connections =
                                                user == signedInUser() ? loaded : QList<KVQMessagingConnection>();
                                            completion();
                                        }),
                                guarded(this, [this, completion](const Error &error) {
                                    logError("Unable to load the conversations, with error: %@", error.description());
                                    // With m_connectionsUser still "A" from an earlier answer, a
                                    // failed request by B clears the rows, while a failed request
                                    // by A leaves A's rows as they were. The completion runs in
                                    // both cases, so a caller has to look at the list to learn
                                    // what it got.
                                    if (signedInUser() != m_connectionsUser)
                                        connections.clear();
                                    completion();
                                }));
}

// Asked of the manager afresh at each call, so that comparing an earlier result with a later one
// reveals a change of user in between.
QString KVQMessagesInboxModel::signedInUser() const {
    return m_manager.signedInUserOf(m_manager.event());
}

// The pointer leads into the connections list and holds only until a load replaces or clears it,
// so use it at once and never carry it into a callback. A negative row gives null as well.
const KVQMessagingConnection *KVQMessagesInboxModel::connectionAtIndexPath(IndexPath indexPath) const {
    return indexPath.row >= 0 && indexPath.row < connections.size() ? &connections[indexPath.row] : nullptr;
}

// A row.

KVQMessagesInboxTableViewCell::KVQMessagesInboxTableViewCell()
    : m_connectionNameLabel(new Label({}, connectionNameLabelFont(true), style::kText)),
      m_messageLabel(new Label({}, style::font(14), messageLabelTextColor(true))),
      m_timestampLabel(new Label({}, style::font(14), timestampLabelTextColor(true))),
      m_avatarImageView(new ImageView(this)) {
    setObjectName(u"inbox_cell"_s);
    // The labels are made without a parent; from here on the cell owns them. They start in the
    // fonts and colours of a read row, which agrees with the initial value of m_isRead.
    for (Label *label : {m_connectionNameLabel, m_messageLabel, m_timestampLabel})
        label->setParent(this);
    m_connectionNameLabel->setObjectName(u"inbox_name"_s);
    m_messageLabel->setObjectName(u"inbox_last_message"_s);
    m_messageLabel->setElideMode(Qt::ElideRight);
    m_timestampLabel->setObjectName(u"inbox_time"_s);
    setHighlightColor(style::kClear);
}

QFont KVQMessagesInboxTableViewCell::connectionNameLabelFont(bool read) {
    return read ? style::font() : style::boldFont(style::kBodySize);
}

QColor KVQMessagesInboxTableViewCell::messageLabelTextColor(bool read) {
    return read ? lf_darkGrayColor() : QColor(Qt::black);
}

QColor KVQMessagesInboxTableViewCell::timestampLabelTextColor(bool read) {
    // The light grey of the read style is all but invisible on white, so a read time takes the secondary grey.
    return read ? style::kSecondaryText : style::kTint;
}

// The name changes between a regular and a bold font, which may differ in size, so
// updateTextLabels asks for a new layout besides the repaint requested here.
void KVQMessagesInboxTableViewCell::setRead(bool read) {
    m_isRead = read;
    updateTextLabels();
    update();
}

void KVQMessagesInboxTableViewCell::updateTextLabels() {
    m_connectionNameLabel->setFont(connectionNameLabelFont(m_isRead));
    m_messageLabel->setTextColor(messageLabelTextColor(m_isRead));
    m_timestampLabel->setTextColor(timestampLabelTextColor(m_isRead));
    setNeedsLayout();
}

// Name and message form one block, centred in the row with a gap of 2 between them. In a row 59
// high, with a name 20 high and a message 17 high, the block starts at (59 - 20 - 17 - 2) / 2 =
// 10. The time is centred on the name's line, not on the row.
void KVQMessagesInboxTableViewCell::layoutSubviews() {
    m_avatarImageView->setGeometry({kAvatarOrigin, QSize(kAvatarSize, kAvatarSize)});
    const int left = kAvatarOrigin.x() + kAvatarSize + kGap;
    const QSize time = m_timestampLabel->sizeHint();
    const int nameHeight = m_connectionNameLabel->sizeHint().height();
    const int top = (height() - nameHeight - m_messageLabel->sizeHint().height() - 2) / 2;
    m_timestampLabel->setGeometry(width() - kTrailing - time.width(), top + (nameHeight - time.height()) / 2,
                                  time.width(), time.height());
    // The time takes its full width first and the texts get what is left. In a row 320 wide with a
    // time 60 wide, the time starts at 252 and the texts at 70, so they are 252 - 8 - 70 = 174
    // wide. The floor of 0 prevents a negative width in a very narrow row.
    const int textWidth = std::max(m_timestampLabel->x() - kTrailing - left, 0);
    m_connectionNameLabel->setGeometry(left, top, textWidth, nameHeight);
    m_messageLabel->setGeometry(left, top + nameHeight + 2, textWidth, m_messageLabel->sizeHint().height());
}

void KVQMessagesInboxTableViewCell::draw(QPainter &painter) {
    Cell::draw(painter);
    // Half a point of light grey at half strength, in the lower half of the row's last point.
    QPen pen(style::faded(QColor(0xaa, 0xaa, 0xaa), 0.5), 0.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The line begins at 10 + 50 + 10 = 70, the left edge of the texts in layoutSubviews, and runs
    // to the right edge of the row. The two sums have to change together.
    const int left = kAvatarOrigin.x() + kAvatarSize + kGap;
    painter.drawLine(QPointF(left, height() - 0.75), QPointF(width(), height() - 0.75));
}

// The rows.

KVQMessagesInboxTableViewHandler::KVQMessagesInboxTableViewHandler(std::shared_ptr<KVQMessagesInboxModel> model,
                                                                   KVQMessagesInboxViewController &viewController)
    : m_model(std::move(model)), m_viewController(viewController) {}

// A conversation that was never read counts as newer. With a last access at 10:00, a message of
// 10:05 from the other person is unread, but one of exactly 10:00 is not, and neither is one that
// the user wrote.
bool KVQMessagesInboxTableViewHandler::isUnread(const KVQMessagingConnection &connection) {
    const bool isNewer = !connection.lastAccessDate || *connection.lastAccessDate < connection.lastMessage.date;
    return isNewer && connection.lastMessage.senderId == connection.connectionOid;
}

int KVQMessagesInboxTableViewHandler::numberOfRows(TableView &, int) {
    return int(m_model->numberOfConnections());
}

Cell *KVQMessagesInboxTableViewHandler::cellForRow(TableView &table, IndexPath indexPath) {
    // The cell may have served another conversation before, so what differs between rows is set
    // again below.
    auto *cell = table.dequeue<KVQMessagesInboxTableViewCell>();
    const KVQMessagingConnection *connection = m_model->connectionAtIndexPath(indexPath);
    if (!connection)
        return cell;
    const auto attendee = attendeeWithMessagingId(Event::selectedEvent(), connection->connectionOid);
    const QString name = attendee ? attendee->displayName() : QString();
    // A name of nothing but spaces is treated like a missing attendee; the trimmed text serves
    // this test alone, and the name is shown as it was stored.
    cell->connectionNameLabel()->setText(name.trimmed().isEmpty() ? QuillhavenStrings::NameUnavailable() : name);
    // Line breaks and runs of spaces become single spaces, so that a message of several lines
    // reads as one elided line.
    cell->messageLabel()->setText(connection->lastMessage.text.simplified());
    cell->timestampLabel()->setText(m_dateFormatter.stringFromDate(connection->lastMessage.date));
    cell->setRead(!isUnread(*connection));
    KVQAvatarImageFactory::loadAvatar(cell->avatarImageView(), attendee ? attendee->avatarUrl : std::nullopt,
                                      {kAvatarSize, kAvatarSize});
    return cell;
}

void KVQMessagesInboxTableViewHandler::didSelectRow(TableView &table, IndexPath indexPath) {
    table.deselect();
    const KVQMessagingConnection *connection = m_model->connectionAtIndexPath(indexPath);
    if (!connection)
        return;
    const Event::Ptr event = Event::selectedEvent();
    // The event is read once and used for both the lookup and the new screen, so the attendee and
    // the conversation belong to the same event even if the selection changes later.
    const auto attendee = attendeeWithMessagingId(event, connection->connectionOid);
    if (!attendee)
        return KVQToastView::toastWithText(QuillhavenStrings::MessagingUnavailable(), m_viewController.view());

    QWidget *host = table.parentWidget() ? table.parentWidget() : m_viewController.view();
    const QPointer overlay = ProgressOverlay::showIn(host);
    // Without this, a second tap before the answer would request a second chat screen. The table
    // and the overlay are held through QPointer because either may be destroyed before the answer
    // comes.
    table.setEnabled(false);
    const QPointer guardedTable = &table;
    // The conversation opens over the list the user tapped, while they still have it in front of them.
    const ScreenInFront asked(m_viewController);
    KVQMessagesViewController::messagesViewControllerWithEvent(
        event, attendee,
        guarded(&m_viewController,
                [this, overlay, guardedTable, asked](const std::shared_ptr<KVQMessagesViewController> &screen) {
                    // Whatever came, the list takes taps again.
                    if (overlay)
                        overlay->dismiss();
                    if (guardedTable)
                        guardedTable->setEnabled(true);
                    NavigationController *stack = m_viewController.navigationController();
                    // A null screen means that the conversation could not be opened. A screen that
                    // comes after the user has moved on is dropped here, and nothing is pushed
                    // over what they now look at.
                    if (!screen || !stack || !asked.holds())
                        return;
                    // Set before the push, so that the chat's way out leads to
                    // messagesViewControllerDidFinish from the moment it is on the stack.
                    screen->setMessagesViewDelegate(this);
                    stack->pushViewController(screen);
                }),
        m_viewController.manager());
}

// Pops only while that very screen is on top. A repeated call, after the chat has gone, therefore
// cannot take the inbox or another screen off the stack.
void KVQMessagesInboxTableViewHandler::messagesViewControllerDidFinish(KVQMessagesViewController &screen) {
    NavigationController *stack = m_viewController.navigationController();
    if (stack && stack->topViewController().get() == &screen)
        stack->popViewController();
}

// The screen.

KVQMessagesInboxViewController::KVQMessagesInboxViewController()
    : KVQMessagesInboxViewController(KVQMessagingManager::sharedInstance()) {}

// The model is shared with the handler that loadView makes, so the rows are read from the same
// list that the loads here fill.
KVQMessagesInboxViewController::KVQMessagesInboxViewController(KVQMessagingManager &manager)
    : m_manager(manager), m_model(std::make_shared<KVQMessagesInboxModel>(manager)) {}

QWidget *KVQMessagesInboxViewController::loadView() {
    auto *table = new KVQTableView(TableView::Style::Plain);
    setTableView(table);
    // The table receives bare pointers to the handler as data source and delegate; the controller
    // owns it and has to keep it for as long as the table may call it.
    m_tableViewHandler = std::make_unique<KVQMessagesInboxTableViewHandler>(m_model, *this);
    table->setDataSource(m_tableViewHandler.get());
    table->setDelegate(m_tableViewHandler.get());
    table->setEstimatedRowHeight(KVQMessagesInboxTableViewCell::kEstimatedHeight);
    table->setObjectName(Pairs::MessagingMyMessagesViewTitle().accessibilityIdentifier.value_or(QString()));
    return table;
}

void KVQMessagesInboxViewController::viewDidLoad() {
    setTitle(Pairs::MessagingMyMessagesViewTitle().localizedString.value_or(QString()));
}

void KVQMessagesInboxViewController::viewWillAppear(bool animated) {
    // As the first screen of its stack the inbox has nothing beneath it to go back to, so it gets
    // a button of its own, unless one has been set already.
    if (!navigationItem().leftBarButtonItem() && navigationController() &&
        navigationController()->viewControllers().size() <= 1)
        navigationItem().setLeftBarButtonItem(Device::isTablet() ? KVQBackBarButtonItem::backButton()
                                                                 : directoryBackButton());
    KVQTableViewController::viewWillAppear(animated);
    // A tap may have left the table disabled while a conversation was being opened; a list that
    // comes into sight must take taps.
    tableView()->setEnabled(true);
    // Heard from before the list is read, and not only once it is in sight: a session that comes up while the screen
    // above leaves, as the sign-in page does, would otherwise bring its conversations to nobody.
    stopObserving();
    m_connectionsObservation = notifications().observe(kKVQMessagingManagerDidLoadConnectionsForUserNotification, this,
                                                       [this](const Notice &) { userDidChangeNotification(); });
    // A message that is kept while the list is in sight may start a conversation or change a row's last message, as
    // the unread count and the banner already tell.
    for (const QString &name :
         {kKVQMessagingManagerDidStoreMessageNotification, kKVQMessagingManagerDidSyncMessagesNotification})
        m_messagesObservations << notifications().observe(name, this, [this](const Notice &) { refreshInbox(); });
    // The rows name and picture the other person from the directory, which a sign-in downloads after the list has come.
    m_messagesObservations << notifications().observe(kAttendeeNotificationsAttendeesDidSync, this,
                                                      [this](const Notice &notice) {
                                                          if (!notice.userInfo.contains(kAttendeeNotificationsErrorKey))
                                                              tableView()->reloadData();
                                                      });
    // Comes after the subscriptions, so that a change announced while the list is being read is
    // heard.
    loadInbox();
}

void KVQMessagesInboxViewController::viewDidAppear(bool animated) {
    KVQTableViewController::viewDidAppear(animated);
    logMetricPageView();
}

void KVQMessagesInboxViewController::viewWillDisappear(bool animated) {
    KVQTableViewController::viewWillDisappear(animated);
    stopObserving();
}

// May run when nothing is observed, as on the first appearance. The members are emptied as their
// observations are taken out, so a second call finds nothing to disconnect.
void KVQMessagesInboxViewController::stopObserving() {
    if (m_connectionsObservation)
        std::exchange(m_connectionsObservation, std::nullopt)->disconnect();
    for (Connection &observation : std::exchange(m_messagesObservations, {}))
        observation.disconnect();
}

void KVQMessagesInboxViewController::userDidChangeNotification() {
    loadInbox();
}

// For a first look or a change of session: it shows the activity view and asks at once, without
// the wait that refreshInbox keeps. Rows already there stay until the answer comes.
void KVQMessagesInboxViewController::loadInbox() {
    removeEmptySetView();
    showActivityView();
    fetchInbox();
}

void KVQMessagesInboxViewController::refreshInbox() {
    // Five notices during one reading set the same flag five times and lead to one further
    // reading, not five.
    if (m_isFetching)
        m_isRefreshDue = true;
    else
        fetchInbox();
}

void KVQMessagesInboxViewController::fetchInbox() {
    m_isFetching = true;
    m_model->loadWithCompletion(guarded(this, [this] {
        // Cleared before the flag for a further reading is looked at, because fetchInbox sets it
        // again for the next round. The rows that have just come are shown all the same, without
        // waiting for that round.
        m_isFetching = false;
        if (std::exchange(m_isRefreshDue, false))
            fetchInbox();
        removeActivityView();
        tableView()->reloadData();
        // Reached after a failure too, so the empty view also appears when the request failed and
        // no earlier conversations were kept.
        if (m_model->numberOfConnections() == 0)
            showEmptySetViewWithTitle(Pairs::MessagingMyMessagesEmptySetTitle(),
                                      Pairs::MessagingMyMessagesEmptySetBody(),
                                      lf_bundleImageNamed(u"empty-set-views/icon_messages.png"_s));
        else
            removeEmptySetView();
    }));
}

void KVQMessagesInboxViewController::logMetricPageView() {
    KVQMetricsManager::sharedInstance().pageView(u"My Messages"_s,
                                                 KVQMetricsManager::dictionaryWithTitle(u"My Messages"_s, u"list"_s));
}

} // namespace qh
