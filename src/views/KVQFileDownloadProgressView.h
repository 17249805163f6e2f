#pragma once

#include "kit/View.h"

namespace qh {

/// A thin strip along the top of a window that says that content is being downloaded. It lets taps through.
class KVQFileDownloadProgressView : public View {
public:
    /// Fades in over the window and keeps to its width. Delete it to take it away.
    explicit KVQFileDownloadProgressView(QWidget *window);
};

} // namespace qh
