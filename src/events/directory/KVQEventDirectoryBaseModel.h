#pragma once

#include "events/directory/EventTimeline.h"
#include "events/directory/KVQEventDirectoryItem.h"
#include "foundation/IndexPath.h"
#include "foundation/texts/LFLocalizationAndAccessibility.h"

namespace qh {

/// Where a list that has just loaded should stand.
struct DirectoryScrollPosition {
    /// Whether the past events are scrolled away, with a footer tall enough to allow that.
    bool hidesPastEvents = false;
    /// The row to bring to the top when they are.
    std::optional<IndexPath> topRow;
    /// How many points to scroll back from there, as a hint at them.
    int hint = 0;
};

/// What a directory model asks of the screen that owns it.
struct EventDirectoryModelDelegate {
    virtual ~EventDirectoryModelDelegate() = default;
    virtual bool isSearching() const { return false; }

    virtual void tableViewModelDidStartLoad() {}
    virtual void tableViewModelDidFinishLoad() {}
    /// There is nothing to list, with or without an error.
    virtual void tableViewModelDidError(const MaybeError &) {}
    /// All rows have been replaced, so the table must reload.
    virtual void reloadTable() {}
    virtual void scrollToInitialPosition(const DirectoryScrollPosition &) {}

    virtual void showOfflineErrorImage() {}
    virtual void showNoResultsMessage(const LFLocalizationAndAccessibility &) {}
};

/// The rows of the event directory, on a timeline of past, current and future events. The screen makes its cells from
/// `objectAtIndexPath` and `stateForRow`. Main thread only.
class KVQEventDirectoryBaseModel {
public:
    // Section 0 is always there and always empty; the others come with a load.
    static constexpr int kPastSection = 1;
    static constexpr int kCurrentSection = 2;
    static constexpr int kFutureSection = 3;
    static constexpr int kPlaceholderRowHeight = 30;

    /// The classic or the light-weight model, as the feature flag says. The delegate must outlive it.
    static std::unique_ptr<KVQEventDirectoryBaseModel> make(EventDirectoryModelDelegate &delegate);
    virtual ~KVQEventDirectoryBaseModel() = default;

    virtual void loadData() = 0;
    virtual void reloadWithSearch(const QString & /*text*/) {}
    /// Empties the model. A load that is under way goes on.
    void reset();
    bool isLoading() const { return m_isLoading; }
    virtual bool hasResults() const { return false; }

    bool deleteMode() const { return m_deleteMode; }
    void setDeleteMode(bool on) { m_deleteMode = on; }

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;
    int rowCount() const;
    /// Null when there is no such row.
    const KVQEventDirectoryItem *objectAtIndexPath(IndexPath indexPath) const;
    void removeObjectAtIndexPath(IndexPath indexPath);
    /// Refills the row's texts, after its event was installed or removed.
    virtual void updateItemAtIndexPath(IndexPath indexPath);
    /// The row must exist.
    virtual EventRowState stateForRow(IndexPath indexPath) const = 0;

    /// Nothing while loading.
    virtual std::optional<IndexPath> indexPathForEventOid(const QString & /*oid*/) const { return {}; }
    /// The row's event as it is stored now; null when it is not stored.
    virtual Event::Ptr eventForIndexPath(IndexPath indexPath) const = 0;

    /// Today's mark, while no event is current, is its date line alone; other rows are as high as their cards.
    std::optional<int> heightForRow(IndexPath indexPath) const;
    bool shouldShowHeaderForSection(int section) const;
    bool shouldHeaderShowBarForSection(int section) const;
    bool shouldShowFooterForSection(int section) const;

    static QString dateRangeStringForEventWithStartDate(const QDateTime &start, const QDateTime &end);
    static QString todayDateString(const QDateTime &date);

protected:
    explicit KVQEventDirectoryBaseModel(EventDirectoryModelDelegate &delegate) : m_delegate(delegate) {}

    virtual KVQEventDirectoryItem itemForEvent(const Event::Ptr &event) const = 0;
    virtual MaybeText statusLineForEvent(const Event &event) const = 0;
    virtual bool hasStoredEvents() const = 0;

    /// Answers the owner for the load's completion, which a later load outlives.
    Owner didStartLoad();
    void showTimeline(const EventTimeline &events, const MaybeError &error);
    void addSectionToModel(const Event::List &events);
    virtual void didFinishLoad();

    bool isSectionEmpty(int section) const;
    bool isCurrentEventSectionEmpty() const;
    EventDirectoryModelDelegate &delegate() const { return m_delegate; }

private:
    using Section = QList<KVQEventDirectoryItem>;

    void updateItem(KVQEventDirectoryItem &item) const;

    EventDirectoryModelDelegate &m_delegate;
    QList<Section> m_sections{Section()};
    bool m_isLoading = false;
    bool m_deleteMode = false;
    Lifetime m_load;
};

} // namespace qh
