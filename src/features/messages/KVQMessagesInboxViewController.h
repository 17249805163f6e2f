#pragma once

#include "features/messages/KVQMessagesViewController.h"
#include "features/messages/KVQMessagingDateFormatter.h"
#include "lists/table_list/KVQTableViewController.h"
#include "messaging/KVQMessagingManager.h"

namespace qh {

class ImageView;
class Label;

/// The user's conversations in the open event, as the messaging manager lists them: newest last message first.
class KVQMessagesInboxModel : public MainThreadObject {
public:
    explicit KVQMessagesInboxModel(KVQMessagingManager &manager) : m_manager(manager) {}

    /// Keeps the conversations it had when the list cannot be had, while their user is still signed in. The completion
    /// may run more than once.
    void loadWithCompletion(Job completion);
    qsizetype numberOfConnections() const { return connections.size(); }
    /// Null for a row beyond the list.
    const KVQMessagingConnection *connectionAtIndexPath(IndexPath indexPath) const;

    QList<KVQMessagingConnection> connections;

private:
    /// Empty while nobody is signed in.
    QString signedInUser() const;

    KVQMessagingManager &m_manager;
    /// Whose the conversations are.
    QString m_connectionsUser;
};

/// One conversation: the other person's picture and name, the last message and when it came. It is bold while the
/// other person has written since the user last read it.
class KVQMessagesInboxTableViewCell : public Cell {
public:
    static constexpr int kEstimatedHeight = 59;

    KVQMessagesInboxTableViewCell();

    Label *connectionNameLabel() const { return m_connectionNameLabel; }
    Label *messageLabel() const { return m_messageLabel; }
    Label *timestampLabel() const { return m_timestampLabel; }
    ImageView *avatarImageView() const { return m_avatarImageView; }

    bool isRead() const { return m_isRead; }
    void setRead(bool read);

    static QFont connectionNameLabelFont(bool read);
    static QColor messageLabelTextColor(bool read);
    static QColor timestampLabelTextColor(bool read);

protected:
    void layoutSubviews() override;
    void draw(QPainter &painter) override;

private:
    void updateTextLabels();

    Label *m_connectionNameLabel;
    Label *m_messageLabel;
    Label *m_timestampLabel;
    ImageView *m_avatarImageView;
    bool m_isRead = true;
};

class KVQMessagesInboxViewController;

/// The rows of the inbox, and what a tap on one opens.
class KVQMessagesInboxTableViewHandler : public TableViewDataSource,
                                         public TableViewDelegate,
                                         public KVQMessagesViewControllerDelegate {
public:
    KVQMessagesInboxTableViewHandler(std::shared_ptr<KVQMessagesInboxModel> model,
                                     KVQMessagesInboxViewController &viewController);

    int numberOfRows(TableView &table, int section) override;
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    std::optional<int> heightForRow(TableView &, IndexPath) override {
        return KVQMessagesInboxTableViewCell::kEstimatedHeight;
    }
    bool shouldSelectRow(TableView &, IndexPath) override { return true; }
    void didSelectRow(TableView &table, IndexPath indexPath) override;
    void messagesViewControllerDidFinish(KVQMessagesViewController &screen) override;

    /// Whether the conversation waits to be read: the other person wrote last, after the user last read it.
    static bool isUnread(const KVQMessagingConnection &connection);

private:
    std::shared_ptr<KVQMessagesInboxModel> m_model;
    KVQMessagesInboxViewController &m_viewController;
    KVQMessagingDateFormatter m_dateFormatter = KVQMessagingDateFormatter::defaultMessagingDateFormatter();
};

/// "My Messages": the user's conversations, newest first. A tap opens one.
class KVQMessagesInboxViewController : public KVQTableViewController, public KVQMetricPageViewProtocol {
public:
    KVQMessagesInboxViewController();
    explicit KVQMessagesInboxViewController(KVQMessagingManager &manager);

    KVQMessagingManager &manager() const { return m_manager; }
    const std::shared_ptr<KVQMessagesInboxModel> &inboxModel() const { return m_model; }
    /// Reads the conversations again.
    void loadInbox();
    void logMetricPageView() override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void userDidChangeNotification();
    void stopObserving();
    /// Reads the conversations again behind the rows in sight, once at a time: what comes while a reading is on its
    /// way is read once after it.
    void refreshInbox();
    void fetchInbox();

    KVQMessagingManager &m_manager;
    std::shared_ptr<KVQMessagesInboxModel> m_model;
    std::unique_ptr<KVQMessagesInboxTableViewHandler> m_tableViewHandler;
    std::optional<Connection> m_connectionsObservation;
    QList<Connection> m_messagesObservations;
    bool m_isFetching = false;
    bool m_isRefreshDue = false;
};

} // namespace qh
