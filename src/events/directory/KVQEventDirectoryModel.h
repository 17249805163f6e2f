/*
 * Adapts the shared directory base model to two sources, stored events and search results, by
 * overriding how rows are loaded, built and found again. The private overrides answer the base
 * class, while a set of event oids is kept here as the model's own state.
 */
#pragma once

#include "events/directory/KVQEventDirectoryBaseModel.h"

#include <QSet>

namespace qh {

/// The classic directory: the stored events with the state of their downloads, or the results of a search.
class KVQEventDirectoryModel final : public KVQEventDirectoryBaseModel {
public:
    explicit KVQEventDirectoryModel(EventDirectoryModelDelegate &delegate) : KVQEventDirectoryBaseModel(delegate) {}

    void loadData() override;
    void reloadWithSearch(const QString &text) override;
    // Judged by the row count alone, so an empty model is the one case that answers false.
    bool hasResults() const override { return rowCount() > 0; }

    void updateItemAtIndexPath(IndexPath indexPath) override;
    EventRowState stateForRow(IndexPath indexPath) const override;
    std::optional<IndexPath> indexPathForEventOid(const QString &oid) const override;
    Event::Ptr eventForIndexPath(IndexPath indexPath) const override;

private:
    KVQEventDirectoryItem itemForEvent(const Event::Ptr &event) const override;
    MaybeText statusLineForEvent(const Event &event) const override;
    bool hasStoredEvents() const override;
    void didFinishLoad() override;

    void showSearchResults(const QString &text, Event::List events, const MaybeError &error);
    void updateDownloadedEventOids();
    bool isDownloaded(const Event &event) const;
    bool isIndexPathLastRecord(IndexPath indexPath) const;
    DirectoryScrollPosition initialPosition() const;

    // Oids rather than event pointers, so membership goes by text and a repeated oid is held once.
    QSet<QString> m_downloadedEventOids;
};

} // namespace qh
