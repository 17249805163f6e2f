#pragma once

#include "kit/Animation.h"
#include "kit/Image.h"
#include "kit/View.h"
#include "platform/Timer.h"

#include <deque>

namespace qh {

struct NotificationBarOptions {
    Seconds duration{3};
    /// Stays until it is tapped or closed, and has a button for that.
    bool isPersistent = false;
    /// The title is a sentence of its own rather than a heading.
    bool isOneLongString = false;
};

/// Shows in-app notifications as cards that slide into the window, one at a time. A tap or a drag sends a card away.
class KVQNotificationBarViewController {
public:
    static KVQNotificationBarViewController &sharedInstance();

    /// At the top. From any thread.
    void showNotificationWithTitle(const QString &title, const MaybeText &description, const Image &icon,
                                   const NotificationBarOptions &options = {}, Job tapped = {});
    /// At the bottom, with content of the caller's, which it takes.
    void showBottomNotificationWithView(std::unique_ptr<QWidget> view, const NotificationBarOptions &options = {},
                                        Job tapped = {});
    /// Keeps the cards at the bottom above the widget, such as the bar where a message is typed, while it is in sight
    /// in their window. Main thread only.
    void keepBottomCardsAbove(QWidget *widget) { m_bottomBar = widget; }

private:
    class Stage;

    struct Entry {
        std::unique_ptr<QWidget> content;
        Qt::Edge edge;
        NotificationBarOptions options;
        Job tapped;
    };

    KVQNotificationBarViewController() = default;

    void enqueue(Entry entry);
    void showNext();

    std::deque<Entry> m_waiting;
    QPointer<QWidget> m_stage;
    QPointer<QWidget> m_bottomBar;
};

} // namespace qh
