#pragma once

#include "events/directory/KVQEventDetailsWrapper.h"

namespace qh {

/// One row of the directory.
struct KVQEventDirectoryItem {
    /// The date line.
    QString header;
    QString text;
    /// The place.
    QString detailText;
    /// A status line.
    MaybeText tertiaryText;
    /// Only in rows that answer a tap: those of the classic directory.
    std::shared_ptr<KVQEventDetailsWrapper> wrapper;
    /// Only in rows of the light-weight directory.
    Event::Ptr lightWeightEvent;

    Event::Ptr event() const { return wrapper ? wrapper->event() : lightWeightEvent; }
    /// The row that marks today when no event is current. It shows its header and no card.
    bool isPlaceholder() const { return !event(); }
};

/// The sign at the end of a row's card.
enum class EventAccessory { Empty, Download, Lock, Preview, Trash, Pause };

/// What a row's cell shows besides its texts.
struct EventRowState {
    bool isCurrentEvent = false;
    /// Whether the timeline ends at this row's bullet.
    bool isLastRecord = false;
    /// Also while the download is under way.
    bool isDownloaded = false;
    /// Absent while the progress alone is shown.
    std::optional<EventAccessory> accessory;
    /// Present while there is an unfinished download.
    std::optional<float> progress;
    /// It may hold ":size".
    MaybeText thumbnailUrl;
};

} // namespace qh
