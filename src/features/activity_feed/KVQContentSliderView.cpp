/*
 * Fills the strip with a card for each session of interest and works out where it comes to rest.
 * reload replaces the session cards from the event's database but keeps the first card. Its first
 * call while the event is not over also starts a short search, which has no say in which sessions
 * appear. The timer or endSearch, whichever is first, ends it: the first card gets its text and
 * the strip may move on.
 */
#include "features/activity_feed/KVQContentSliderView.h"

#include "database/DatabaseContexts.h"
#include "features/activity_feed/KVQContentSliderCell.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/gestures/Gesture.h"
#include "model/DetailUrl.h"
#include "model/event/Event.h"
#include "navigation/routes/Routes.h"

#include <cmath>

namespace qh {
namespace {

// Of the strip's width and height alike. In a strip 400 wide a card is 360, which leaves 20 on
// either side of a centred one; after the gap of 3, the next card shows 17.
constexpr qreal kCardFraction = 0.9;
constexpr int kCardSpacing = 3;
constexpr Seconds kSearchTime{1};

} // namespace

KVQContentSliderView::KVQContentSliderView(QWidget *parent)
    : ScrollView(Qt::Horizontal, parent), m_loadingCell(new KVQContentSliderLoadingCell(contentView())) {
    setFixedHeight(kHeight);
    setShowsScrollIndicator(false);
    setDeceleratesFast(true);
}

Activity::List KVQContentSliderView::sessionsOfInterest() {
    const auto sessionsIn = [](const QString &table) {
        return u"SELECT entity_record_oid FROM %1 WHERE entity_table_name = 'activities'"_s.arg(table);
    };
    const QStringList interests{sessionsIn(u"schedule_items"_s), sessionsIn(u"bookmarks"_s), sessionsIn(u"reminders"_s),
                                sessionsIn(u"tessel_items"_s)};
    const QString now = KVQDateFormatterManager::stringFromFormatter(KVQDateStyle::Database,
                                                                     KVQDateHelper::convertToLocal(Clock::now()));
    return currentEventDatabaseQueue().inDatabase([&](KVQDatabase &db) {
        // IN only tests for membership, so a session both scheduled and bookmarked comes once. One
        // that the exclusions list is left out, whatever interest was shown in it.
        const Activity::List sessions = Activity::findObjectsInDatabase(
            db,
            u"end_datetime >= :now AND oid IN (%1) AND oid NOT IN (%2) ORDER BY start_datetime"_s.arg(
                interests.join(u" UNION "_s), sessionsIn(u"v_exclusions_by_user_role"_s)),
            {{"now", now}});
        for (const Activity::Ptr &session : sessions)
            session->loadRelatedItems({u"location"_s}, db);
        return sessions;
    });
}

void KVQContentSliderView::reload() {
    // The member is emptied first, so no layout meets the old cards. They vanish at once but are
    // deleted only later, from the event loop.
    for (QWidget *cell : std::exchange(m_sessionCells, {})) {
        cell->hide();
        cell->deleteLater();
    }
    for (const Activity::Ptr &session : sessionsOfInterest()) {
        auto *cell = new KVQContentSliderCell(*session, contentView());
        // Keeps a copy of the oid, as the list of sessions is gone once the loop ends.
        onTap(cell, [oid = session->oid] { KVQOpenUrl(KVQDetailUrl(Activity::tableName(), oid)); });
        cell->show();
        m_sessionCells.append(cell);
    }
    setNeedsLayout();

    if (const Event::Ptr event = Event::selectedEvent(); event && event->isOver()) {
        m_loadingCell->finishWithText({QuillhavenStrings::ActivityFeedEventEnded(), {}});
    } else if (!std::exchange(m_hasSearched, true)) {
        // The flag is set as it is read, so later appearances neither search nor scroll. An event
        // that is over does not use up the search.
        m_search.start(kSearchTime, [this] { finishSearch(); });
    }
}

void KVQContentSliderView::endSearch() {
    // Later loads of the posts call this too. Without the check, a refresh would scroll a strip
    // that stands at its start.
    if (!m_search.isActive())
        return;
    m_search.stop();
    finishSearch();
}

void KVQContentSliderView::finishSearch() {
    m_loadingCell->finishWithText(LFLocalizationAndAccessibilityManager::ActivityFeedUsage());
    // Moves on only if the strip is at rest at its start, so a user who has already swiped keeps
    // their place. One stride brings the first session to where the first card was.
    if (!m_sessionCells.isEmpty() && !isMoving() && contentOffset().x() == 0)
        setContentOffset({stride(), 0}, true);
}

int KVQContentSliderView::cardWidth() const {
    return qRound(width() * kCardFraction);
}

int KVQContentSliderView::stride() const {
    return cardWidth() + kCardSpacing;
}

void KVQContentSliderView::layoutSubviews() {
    const int cardHeight = qRound(height() * kCardFraction);
    QRect frame((width() - cardWidth()) / 2, (height() - cardHeight) / 2, cardWidth(), cardHeight);
    m_loadingCell->setGeometry(frame);
    for (QWidget *cell : std::as_const(m_sessionCells)) {
        frame.translate(stride(), 0);
        cell->setGeometry(frame);
    }
    // Leaves room to centre the last card: at 400 wide with two sessions the content is 400 + 2 *
    // 363 = 1126, so the furthest offset is 726, two strides.
    setContentSize({width() + static_cast<int>(m_sessionCells.size()) * stride(), height()});
    ScrollView::layoutSubviews();
}

QPoint KVQContentSliderView::restingOffset(QPoint proposed, QPointF velocity) {
    QList<QWidget *> cards{m_loadingCell};
    cards += m_sessionCells;
    // The cards that reach into the middle nine tenths of what is in sight, from left to right. A wheel or a key has
    // not moved the strip yet, so there it is what would be in sight after the step.
    const int offset = isDragging() ? contentOffset().x() : proposed.x();
    const QRect band(offset + qRound(width() * (1 - kCardFraction) / 2), 0, cardWidth(), height());
    QList<QWidget *> candidates;
    for (QWidget *card : std::as_const(cards)) {
        if (card->geometry().intersects(band))
            candidates.append(card);
    }
    if (candidates.isEmpty())
        return proposed;
    // A flick to a higher offset takes the last candidate, one to a lower offset the first, and no
    // speed takes the card nearest the middle. At 400 wide and offset 200, the band runs from 220
    // to 579 and meets the first two cards, so the direction decides between them.
    const qreal heading = velocity.x();
    QWidget *chosen = candidates.first();
    if (heading > 0) {
        chosen = candidates.last();
    } else if (heading == 0) {
        const QPoint middle(offset + width() / 2, height() / 2);
        const auto distance = [&](const QWidget *card) { return QLineF(card->geometry().center(), middle).length(); };
        chosen = *std::ranges::min_element(cards, {}, distance);
    }
    return clamped({chosen->geometry().center().x() - width() / 2, proposed.y()});
}

} // namespace qh
