#pragma once

#include "kit/scrolling/Cell.h"

namespace qh {

class ImageView;
class Label;
class Notification;

/// One announcement: when it was sent, its whole text, and a chevron if it leads somewhere.
class KVQNotificationCell : public Cell {
public:
    KVQNotificationCell();

    /// A new one stands out.
    void setAnnouncement(const Notification &announcement, bool isNew);

private:
    void applyTheme();

    ImageView *m_icon;
    Label *m_timeLabel;
    Label *m_messageLabel;
    ImageView *m_chevron;
    bool m_isNew = false;
};

} // namespace qh
