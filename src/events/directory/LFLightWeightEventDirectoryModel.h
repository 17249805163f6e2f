#pragma once

#include "events/directory/KVQEventDirectoryBaseModel.h"

namespace qh {

/// The light-weight directory: a listing alone, without search or the state of downloads.
class LFLightWeightEventDirectoryModel final : public KVQEventDirectoryBaseModel {
public:
    explicit LFLightWeightEventDirectoryModel(EventDirectoryModelDelegate &delegate)
        : KVQEventDirectoryBaseModel(delegate) {}

    void loadData() override;
    EventRowState stateForRow(IndexPath indexPath) const override;
    Event::Ptr eventForIndexPath(IndexPath indexPath) const override;

private:
    KVQEventDirectoryItem itemForEvent(const Event::Ptr &event) const override;
    MaybeText statusLineForEvent(const Event &event) const override;
    bool hasStoredEvents() const override;
};

} // namespace qh
