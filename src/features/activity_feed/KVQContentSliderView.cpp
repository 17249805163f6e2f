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

constexpr qreal kCardFraction = 0.9;
constexpr int kCardSpacing = 8;
constexpr int kCardInset = 10;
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
    for (QWidget *cell : std::exchange(m_sessionCells, {})) {
        cell->hide();
        cell->deleteLater();
    }
    for (const Activity::Ptr &session : sessionsOfInterest()) {
        auto *cell = new KVQContentSliderCell(*session, contentView());
        onTap(cell, [oid = session->oid] { KVQOpenUrl(KVQDetailUrl(Activity::tableName(), oid)); });
        cell->show();
        m_sessionCells.append(cell);
    }
    setNeedsLayout();

    if (const Event::Ptr event = Event::selectedEvent(); event && event->isOver()) {
        m_loadingCell->finishWithText({QuillhavenStrings::ActivityFeedEventEnded(), {}});
    } else if (!std::exchange(m_hasSearched, true)) {
        m_search.start(kSearchTime, [this] { finishSearch(); });
    }
}

void KVQContentSliderView::endSearch() {
    if (!m_search.isActive())
        return;
    m_search.stop();
    finishSearch();
}

void KVQContentSliderView::finishSearch() {
    m_loadingCell->finishWithText(LFLocalizationAndAccessibilityManager::ActivityFeedUsage());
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
    QRect frame((width() - cardWidth()) / 2, kCardInset, cardWidth(), height() - 2 * kCardInset);
    m_loadingCell->setGeometry(frame);
    for (QWidget *cell : std::as_const(m_sessionCells)) {
        frame.translate(stride(), 0);
        cell->setGeometry(frame);
    }
    setContentSize({width() + static_cast<int>(m_sessionCells.size()) * stride(), height()});
    ScrollView::layoutSubviews();
}

QPoint KVQContentSliderView::restingOffset(QPoint proposed, QPointF velocity) {
    // A flick moves on by one card, however hard it is. A wheel or a key has not moved the strip yet.
    const qreal position = qreal(contentOffset().x()) / stride();
    const qreal heading = velocity.x() != 0 ? velocity.x() : proposed.x() - contentOffset().x();
    const qreal card = heading > 0   ? std::floor(position) + 1
                       : heading < 0 ? std::ceil(position) - 1
                                     : std::round(position);
    return clamped({static_cast<int>(card) * stride(), proposed.y()});
}

} // namespace qh
