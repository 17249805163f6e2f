/*
 * Reads the attendee directory on a serial queue and hands finished sections to the main queue,
 * where they replace the rows on screen. An empty list may get a first page early, before the full
 * result is installed. A load counter and a cancel flag, checked between the steps, decide whether
 * a load may still show anything. A finished directory sync starts a load too, unless its error is
 * one that has to be shown.
 */
#include "features/attendees/list/KVQAttendeeListModel.h"

#include "features/attendees/list/KVQAttendeeListItem.h"
#include "model/people/Attendee.h"
#include "model/people/KVQAttendeeListRequest.h"
#include "model/people/KVQAttendeeListResult.h"
#include "model/users/User.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/http/Reachability.h"
#include "platform/http/UrlError.h"
#include "sync/http/ResponseSerializer.h"

namespace qh {

int httpStatusOf(const Error &error) {
    return static_cast<int>(error.userInfo.value(kHttpStatusCodeErrorKey).toInteger());
}

KVQAttendeeListModel::KVQAttendeeListModel(TableView *table)
    : m_dispatchQueue(std::make_shared<SerialQueue>(u"Attendee List"_s)) {
    notifications().observe(kAttendeeNotificationsAttendeesDidSync, Owner(this), [this](const Notice &notice) {
        const Value &error = notice.userInfo.value(kAttendeeNotificationsErrorKey);
        // A notice that carries no Error unboxes to null and is handled as a successful sync.
        const Error *failure = error.unbox<Error>();
        handleAttendeeSyncWithError(failure ? MaybeError(*failure) : std::nullopt);
    });
    setAlphabeticalSectionIndex(true);
    if (table)
        KVQAttendeeListItem::registerTableCellWithTableView(*table);
}

KVQAttendeeListModel::~KVQAttendeeListModel() = default;

void KVQAttendeeListModel::loadData() {
    if (!shouldStartLoad())
        return;
    didStartLoad();
    m_canceled = false;
    // The term is copied now, so that a filter changed while the load waits in the queue does not
    // alter what this load fetches.
    const MaybeText term = filterTerm;
    const bool showsFirstRowsFirst = rowCount() == 0;
    // Only the latest load shows its rows and reports its end: one asked for later, as a search follows another, makes
    // those before it give way, which would otherwise each be read and shown in turn while the user waits for the last.
    const quint64 load = ++m_latestLoad;
    // If load 4 is waiting when load 5 is asked for, 4 no longer equals the counter and load 4
    // drops out without a report; load 5 reports the end instead.
    const auto isSuperseded = [this, load] { return load != m_latestLoad; };
    m_dispatchQueue->async(Owner(m_queries), [this, term, showsFirstRowsFirst, isSuperseded] {
        if (isSuperseded())
            return;
        // A canceled load that is still the latest does report its end, as no other load would
        // close what didStartLoad opened.
        if (m_canceled) {
            mainQueue().async(Owner(this), [this] { didFinishLoad(); });
            return;
        }
        // Rows already on screen are replaced all at once, so that the list does not shrink under the user.
        if (showsFirstRowsFirst) {
            const auto firstPage =
                KVQAttendeeListRequest::attendeeListRequestWithSearchTerm(term, Attendee::currentSortType())
                    .firstPage(kFirstRows);
            // Only a full page is worth showing early; a shorter one is left to the complete fetch
            // below.
            if (firstPage && firstPage->totalAttendees() == kFirstRows) {
                mainQueue().async(Owner(this),
                                  [this, isSuperseded, sections = buildSectionsForResult(*firstPage)]() mutable {
                                      // Checked again on the main queue, since a newer load, a
                                      // cancel or other rows may have come while this block
                                      // waited.
                                      if (isSuperseded() || m_canceled || rowCount() > 0)
                                          return;
                                      // The load is not finished here: these rows stand in until
                                      // install replaces them with the full list.
                                      compileSectionedListWithItems(std::move(sections));
                                      firstRowsInstalled.notify();
                                  });
            }
        }
        if (isSuperseded())
            return;
        const std::shared_ptr<KVQAttendeeListResult> result = Attendee::fetchAttendeeListWithFilter(term);
        // A missing result becomes an empty list, which install then handles like a search without
        // matches.
        QList<Section> sections = result && !isSuperseded() ? buildSectionsForResult(*result) : QList<Section>();
        mainQueue().async(Owner(this), [this, isSuperseded, sections = std::move(sections)]() mutable {
            if (isSuperseded())
                return;
            if (m_canceled) {
                didFinishLoad();
                return;
            }
            install(std::move(sections));
        });
    });
}

void KVQAttendeeListModel::cancelLoad() {
    KVQTableViewModel::cancelLoad();
    // The flag stays set until the next loadData that starts, and until then sync notices are
    // ignored as well.
    m_canceled = true;
}

void KVQAttendeeListModel::reset() {
    // This copy keeps the rows alive through the base reset, so that the work of destroying a long
    // list can happen on the global queue and not hold up the caller.
    QList<Section> rows = sections();
    KVQTableViewModel::reset();
    globalQueue().async(Owner::forever(), [rows = std::move(rows)]() mutable { rows.clear(); });
}

QList<KVQTableViewModel::Section>
KVQAttendeeListModel::buildSectionsForResult(const KVQAttendeeListResult &result) const {
    const KVQContactsListItem::Context context = KVQContactsListItem::Context::current();
    QList<Section> sections;
    sections.reserve(result.numberOfGroups());
    for (qsizetype group = 0; group < result.numberOfGroups(); ++group) {
        // A cancel gives up the whole list, so a caller gets either all groups or none; the check
        // after the loop covers a cancel during the last group.
        if (m_canceled)
            return {};
        Section section{result.headerForGroup(group), {}};
        const Rows rows = result.attendeesForGroup(group);
        section.rows.reserve(rows.size());
        for (const Value::Object &row : rows)
            section.rows.append(std::make_shared<KVQAttendeeListItem>(row, context));
        sections.append(std::move(section));
    }
    return m_canceled ? QList<Section>() : sections;
}

void KVQAttendeeListModel::install(QList<Section> sections) {
    reset();
    compileSectionedListWithItems(std::move(sections));
    // No rows while offline is reported as a connection error; no rows while online is a valid,
    // empty result.
    if (rowCount() == 0 && !Reachability::isOnline()) {
        didError({kUrlErrorDomain, kUrlErrorCannotConnectToHost, {}, {}});
        return;
    }
    didFinishLoad();
}

void KVQAttendeeListModel::handleAttendeeSyncWithError(const MaybeError &error) {
    if (m_canceled || LFAttendeeListDisplayMode::isSearchOnly())
        return;
    if (error) {
        const int status = httpStatusOf(*error);
        const bool isSignedIn = KVQIsAuthenticatedUser();
        // A 403 while signed in or a 401 while signed out ends in the error. Any other failure,
        // such as a 500 or a 401 while signed in, still goes on to load what can be fetched.
        if ((status == 403 && isSignedIn) || (status == 401 && !isSignedIn)) {
            didError(*error);
            return;
        }
    }
    loadData();
}

Cell *KVQAttendeeListModel::cellForTableView(TableView &table, IndexPath, const KVQTableItemPtr &item) {
    // An item of another type gets no cell from here.
    if (const auto *attendee = dynamic_cast<const KVQAttendeeListItem *>(item.get()))
        return attendee->createCellForRowAtIndexPath(table);
    return nullptr;
}

} // namespace qh
