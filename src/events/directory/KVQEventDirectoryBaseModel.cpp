/*
 * Keeps the directory's rows in sections and decides which headers, bars and footers stand around
 * them. A load begins in didStartLoad, which empties the model and hands out the owner for the
 * completion; showTimeline then appends the past, current and future sections, and didFinishLoad
 * has the table reload. Section numbers are positions in m_sections, so the appends must follow a
 * reset and keep that order. Subclasses supply the items, the status lines and the check for
 * stored events.
 */
#include "events/directory/KVQEventDirectoryBaseModel.h"

#include "events/directory/KVQEventDirectoryModel.h"
#include "events/directory/LFLightWeightEventDirectoryModel.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/Format.h"

namespace qh {
namespace {

const DateFormatter &eventDateFormatter() {
    static const DateFormatter formatter(u"MMM d, yyyy", DateFormatter::currentLocale());
    return formatter;
}

} // namespace

std::unique_ptr<KVQEventDirectoryBaseModel> KVQEventDirectoryBaseModel::make(EventDirectoryModelDelegate &delegate) {
    if (KVQFeatureFlags::eventDirectoryOptimizationEnabled())
        return std::make_unique<LFLightWeightEventDirectoryModel>(delegate);
    return std::make_unique<KVQEventDirectoryModel>(delegate);
}

QString KVQEventDirectoryBaseModel::dateRangeStringForEventWithStartDate(const QDateTime &start, const QDateTime &end) {
    const QString first = eventDateFormatter().stringFromDate(start);
    // The formatted days are compared, not the moments: 09:00 to 17:00 on one day gives a single
    // date, not a range.
    const QString last = eventDateFormatter().stringFromDate(end);
    // Written out rather than through a pattern: every row of a long directory is dated at once on the main thread.
    return first == last ? first : first + u" - "_s + last;
}

QString KVQEventDirectoryBaseModel::todayDateString(const QDateTime &date) {
    return formatText("Today, %@", eventDateFormatter().inTimeZone(Clock::deviceZone()).stringFromDate(date));
}

void KVQEventDirectoryBaseModel::reset() {
    // The empty section put back here takes index 0, so the next three appended become 1, 2 and 3.
    m_sections.clear();
    m_sections.emplace_back();
}

Owner KVQEventDirectoryBaseModel::didStartLoad() {
    // Ends the previous load's owner first; a late answer to that load would otherwise append its
    // sections behind the new ones.
    m_load.reset();
    m_isLoading = true;
    m_delegate.tableViewModelDidStartLoad();
    reset();
    m_delegate.reloadTable();
    return m_load;
}

void KVQEventDirectoryBaseModel::showTimeline(const EventTimeline &events, const MaybeError &error) {
    // No sections are added here, so only section 0 remains, which the footer rule below tests
    // for.
    if (events.isEmpty()) {
        m_isLoading = false;
        m_delegate.tableViewModelDidError(error);
        if (error)
            m_delegate.showOfflineErrorImage();
        return;
    }
    addSectionToModel(events.past);
    addSectionToModel(events.current);
    // The row added here has a header but no event, which makes it the placeholder. It must come
    // before the future section, while last() is still the current one.
    if (events.current.isEmpty())
        m_sections.last().emplace_back().header = todayDateString(Clock::now());
    addSectionToModel(events.future);
    didFinishLoad();
}

void KVQEventDirectoryBaseModel::addSectionToModel(const Event::List &events) {
    // An empty list still adds its section, or the later ones would move up a number.
    auto &section = m_sections.emplace_back();
    for (const Event::Ptr &event : events) {
        if (lf_hasText(event->oid) && event->startDate && event->endDate)
            updateItem(section.emplace_back(itemForEvent(event)));
    }
}

void KVQEventDirectoryBaseModel::didFinishLoad() {
    m_isLoading = false;
    m_delegate.reloadTable();
    m_delegate.tableViewModelDidFinishLoad();
}

void KVQEventDirectoryBaseModel::updateItem(KVQEventDirectoryItem &item) const {
    const Event::Ptr event = item.event();
    // A placeholder stops here and so keeps the date line it was given.
    if (!event)
        return;
    item.text = lf_coalesceString(event->name);
    item.detailText = lf_coalesceString(event->locality);
    if (event->startDate && event->endDate)
        item.header = dateRangeStringForEventWithStartDate(*event->startDate, *event->endDate);
    item.tertiaryText = statusLineForEvent(*event);
}

void KVQEventDirectoryBaseModel::updateItemAtIndexPath(IndexPath indexPath) {
    if (objectAtIndexPath(indexPath))
        updateItem(m_sections[indexPath.section][indexPath.row]);
}

int KVQEventDirectoryBaseModel::numberOfRows(int section) const {
    // An index past the end yields an empty list, so section 3 has 0 rows before a load and
    // callers need no check of their own.
    return int(m_sections.value(section).size());
}

int KVQEventDirectoryBaseModel::rowCount() const {
    return numberOfRows(kPastSection) + numberOfRows(kCurrentSection) + numberOfRows(kFutureSection);
}

const KVQEventDirectoryItem *KVQEventDirectoryBaseModel::objectAtIndexPath(IndexPath indexPath) const {
    const bool exists = indexPath.row >= 0 && indexPath.row < numberOfRows(indexPath.section);
    // The pointer leads into the list itself, so don't keep it across a removal, a reset or a
    // load.
    return exists ? &m_sections[indexPath.section][indexPath.row] : nullptr;
}

void KVQEventDirectoryBaseModel::removeObjectAtIndexPath(IndexPath indexPath) {
    if (objectAtIndexPath(indexPath))
        m_sections[indexPath.section].removeAt(indexPath.row);
}

bool KVQEventDirectoryBaseModel::isCurrentEventSectionEmpty() const {
    const auto *first = objectAtIndexPath({kCurrentSection, 0});
    return !first || first->isPlaceholder();
}

/// Today's mark counts as a row only while the timeline goes on below it.
bool KVQEventDirectoryBaseModel::isSectionEmpty(int section) const {
    return numberOfRows(section) == 0 ||
           (section == kCurrentSection && isCurrentEventSectionEmpty() && numberOfRows(kFutureSection) == 0);
}

std::optional<int> KVQEventDirectoryBaseModel::heightForRow(IndexPath indexPath) const {
    if (indexPath.section == kCurrentSection && isCurrentEventSectionEmpty())
        return kPlaceholderRowHeight;
    return std::nullopt;
}

bool KVQEventDirectoryBaseModel::shouldShowHeaderForSection(int section) const {
    // With 3 past rows, today's mark and no future rows, section 2 gets a header but section 3
    // doesn't, because the mark then counts as empty.
    return section >= kCurrentSection && !isSectionEmpty(section - 1);
}

bool KVQEventDirectoryBaseModel::shouldHeaderShowBarForSection(int section) const {
    // Looks downwards for a row: with counts 0, 1, 0, section 1 answers true through section 2,
    // and section 3 false. Section 4 ends the recursion.
    return section <= kFutureSection && (numberOfRows(section) > 0 || shouldHeaderShowBarForSection(section + 1));
}

bool KVQEventDirectoryBaseModel::shouldShowFooterForSection(int section) const {
    if (section == kPastSection || section == kCurrentSection)
        return false;
    if (section == kFutureSection)
        return numberOfRows(kFutureSection) == 0;
    // Section 0 gets here. Its footer needs a model without loaded sections, and the stored events
    // are asked about only then.
    return numberOfSections() <= kCurrentSection && !hasStoredEvents();
}

} // namespace qh
