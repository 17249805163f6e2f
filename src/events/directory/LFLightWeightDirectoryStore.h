#pragma once

#include "events/directory/EventTimeline.h"
#include "events/directory/LFEventDirectoryHttpClient.h"

namespace qh {

/// Reads the light-weight directory into memory; it saves nothing. Main thread only.
class LFLightWeightDirectoryStore {
public:
    static LFLightWeightDirectoryStore &sharedInstance();

    /// The events are `LFLightWeightEvent`s. A failed request gives none, and no error.
    void loadWithCompletion(EventTimeline::Completion completion);

private:
    LFEventDirectoryHttpClient m_httpClient;
};

} // namespace qh
