#pragma once

#include "features/feed/LFSocialContentCommentsModel.h"
#include "kit/controllers/ViewController.h"
#include "kit/scrolling/TableView.h"

namespace qh {

class Alert;
class LFTextSubmissionView;

/// A post with its comments, newest at the bottom, "View Previous" for older ones, and the bar to add one.
class LFSocialContentCommentsViewController : public ViewController,
                                              public TableViewDataSource,
                                              public TableViewDelegate {
public:
    LFSocialContentCommentsViewController(KVQSocialContentItem::Ptr item, std::shared_ptr<Event> event);

    /// The post's comment count changed.
    Signal<> didChangeCommentsTotal;
    /// The server refused a comment because the post is gone or restricted; the alert has been dismissed.
    Signal<> didFailToPostCommentToRemovedPost;

    LFSocialContentCommentsModel &model() { return m_model; }
    TableView *tableView() const { return m_table; }
    LFTextSubmissionView *submissionView() const { return m_submissionView; }

    void setTotalComments(qint64 total);
    void incrementCommentCount();
    void loadPreviousComments();

    int numberOfRows(TableView &, int) override { return m_model.numberOfCommentItems(); }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    std::optional<int> heightForRow(TableView &table, IndexPath indexPath) override;
    bool shouldSelectRow(TableView &table, IndexPath indexPath) override;
    void didSelectRow(TableView &table, IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void loadFirstPage();
    void showOfflineView();
    void removeOfflineView();
    void submit(const QString &text, std::function<void(bool)> completion);
    void handleFailureResponse(const HttpReply &reply, const QString &text);
    static std::shared_ptr<Alert> offlineAlert();
    void scrollToBottom(bool animated);
    void openCommenter(const LFSocialContentCommentItem &comment);
    /// The post as the metrics name it; empty when there is none.
    QString postIdentifier() const;

    std::shared_ptr<Event> m_event;
    LFSocialContentCommentsModel m_model;
    TableView *m_table = nullptr;
    LFTextSubmissionView *m_submissionView = nullptr;
};

} // namespace qh
