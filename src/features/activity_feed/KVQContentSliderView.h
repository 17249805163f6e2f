#pragma once

#include "kit/scrolling/ScrollView.h"
#include "model/schedule/Activity.h"
#include "platform/Timer.h"

namespace qh {

class KVQContentSliderLoadingCell;

/// The strip over a feed: a card that explains it, then one for each coming session that the user has shown interest
/// in. It comes to rest with a card in the middle.
class KVQContentSliderView : public ScrollView {
public:
    static constexpr int kHeight = 116;

    explicit KVQContentSliderView(QWidget *parent = nullptr);

    /// The open event's sessions that are not over, and that the user has scheduled, bookmarked, checked in to or set
    /// a reminder for. The earliest first.
    static Activity::List sessionsOfInterest();

    /// The first time, it searches for a moment and then moves on to the first session.
    void reload();
    /// The feed below has shown its posts: a search still running ends now.
    void endSearch();

protected:
    void layoutSubviews() override;
    QPoint restingOffset(QPoint proposed, QPointF velocity) override;

private:
    int cardWidth() const;
    /// From one card to the next.
    int stride() const;
    void finishSearch();

    KVQContentSliderLoadingCell *m_loadingCell;
    QList<QWidget *> m_sessionCells;
    bool m_hasSearched = false;
    Timer m_search;
};

} // namespace qh
