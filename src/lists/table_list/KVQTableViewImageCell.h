#pragma once

#include "views/KVQGroupedTableViewCell.h"

namespace qh {

class ProgressBar;

/// A slice of a card with a picture, a bold title of up to two lines, and a line of detail.
class KVQTableViewImageCell : public KVQGroupedTableViewCell {
public:
    explicit KVQTableViewImageCell(SectionPosition position = SectionPosition::Only);
};

/// The same for a file. While that is being transferred, a bar takes the detail's place and the row takes no taps.
class KVQTableViewProgressCell : public KVQTableViewImageCell {
public:
    explicit KVQTableViewProgressCell(SectionPosition position = SectionPosition::Only);

    /// From 0 to 1; the bar goes just before the end. It may be called on any thread.
    void updateProgress(float progress);
    ProgressBar *progressView() const { return m_progressView; }

    /// The record whose file it is.
    MaybeText oid;

protected:
    void prepareForReuse() override;

private:
    void setTransferring(bool isTransferring);

    ProgressBar *m_progressView;
};

} // namespace qh
