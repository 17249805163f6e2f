#pragma once

#include "platform/Owner.h"

#include <QSet>

namespace qh {

class KVQFileDownloadProgressView;

/// Shows a strip along the top of the window while any download that posts `kKVQFileDownloadStateChanged` runs.
class KVQFileDownloadProgressViewController : public MainThreadObject {
public:
    KVQFileDownloadProgressViewController();
    ~KVQFileDownloadProgressViewController();

private:
    void updateProgressView();

    QSet<QString> m_runningDownloads;
    QPointer<KVQFileDownloadProgressView> m_progressView;
};

} // namespace qh
