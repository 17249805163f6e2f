/*
 * Keeps the set of running downloads up to date from state notices and rebuilds the strip after
 * each one.
 */
#include "views/KVQFileDownloadProgressViewController.h"

#include "kit/controllers/Window.h"
#include "platform/NotificationCenter.h"
#include "sync/operations/KVQMapDownloadOperation.h"
#include "views/KVQFileDownloadProgressView.h"

namespace qh {

KVQFileDownloadProgressViewController::KVQFileDownloadProgressViewController() {
    notifications().observe(kKVQFileDownloadStateChanged, this, [this](const Notice &notice) {
        const QString download = notice.userInfo.value(kKVQFileDownloadIdentifierKey).toText();
        // A flag of 0 means that the download runs, any other value that it has ended. As this is
        // a set, a repeated start still needs just one end.
        if (notice.userInfo.value(kKVQFileDownloadProgressFlag).asInteger() == 0)
            m_runningDownloads.insert(download);
        else
            m_runningDownloads.remove(download);
        updateProgressView();
    });
}

KVQFileDownloadProgressViewController::~KVQFileDownloadProgressViewController() {
    // The strip belongs to the window's widgets, so it would outlive this object; if it is already
    // gone, the QPointer is null.
    delete m_progressView;
}

void KVQFileDownloadProgressViewController::updateProgressView() {
    // Every change while a download runs shows the strip anew, so that it fades in again.
    delete m_progressView;
    if (!m_runningDownloads.isEmpty() && Window::current())
        m_progressView = new KVQFileDownloadProgressView(Window::current());
}

} // namespace qh
