#include "navigation/web/KVQDocumentInteractionManager.h"

#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/overlays/ActionSheet.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Port.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace qh {

bool DesktopDocumentOpener::canOpenFile(const QString &path) {
    static const QStringList documentTypes{"image/",
                                           "audio/",
                                           "video/",
                                           "text/plain",
                                           "text/html",
                                           "text/csv",
                                           "text/calendar",
                                           "application/pdf",
                                           "application/rtf",
                                           "application/msword",
                                           "application/vnd.ms-excel",
                                           "application/vnd.ms-powerpoint",
                                           "application/vnd.openxmlformats-officedocument.",
                                           "application/vnd.oasis.opendocument."};
    return lf_hasOneOfPrefixes(QMimeDatabase().mimeTypeForFile(path).name(), documentTypes);
}

bool DesktopDocumentOpener::openFile(const QString &path) {
    return canOpenFile(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

KVQDocumentInteractionManager::~KVQDocumentInteractionManager() {
    if (const auto menu = std::exchange(m_menu, {}))
        menu->dismiss(Prompt::kNoButton);
}

void KVQDocumentInteractionManager::presentOpenFile(const QString &path, QWidget *anchor, OpenCompletion completion) {
    if (m_menu)
        return reportOpened(completion, false);
    const QFileInfo file(path);
    if (!file.isFile() || !port<DocumentOpener>().canOpenFile(path)) {
        KVQPopup({},
                 file.isFile() ? QuillhavenStrings::DocumentNotSupported() : QuillhavenStrings::DocumentUnknownError());
        return reportOpened(completion, false);
    }

    m_menu = std::make_shared<ActionSheet>();
    m_menu->addButton(QuillhavenStrings::DocumentOpenInAnotherApp(), [path] {
        if (!port<DocumentOpener>().openFile(path))
            KVQPopup({}, QuillhavenStrings::DocumentNotSupported());
    });
    m_menu->addCancelButton(QuillhavenStrings::CancelButtonTitle());
    m_menu->dismissed.connect(this, [this, completion](int) {
        m_menu.reset();
        reportOpened(completion, true);
    });
    m_menu->showFrom(anchor);
}

} // namespace qh
