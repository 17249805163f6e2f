#pragma once

#include "navigation/routes/Routes.h"
#include "platform/Owner.h"

class QWidget;

namespace qh {

class ActionSheet;

/// Port: the desktop's programs for files. The default knows none.
struct DocumentOpener {
    virtual ~DocumentOpener() = default;
    virtual bool canOpenFile(const QString & /*path*/) { return false; }
    virtual bool openFile(const QString & /*path*/) { return false; }
};

/// Opens documents, pictures and recordings. Files come from event content, so whatever could be run is refused.
struct DesktopDocumentOpener : DocumentOpener {
    bool canOpenFile(const QString &path) override;
    bool openFile(const QString &path) override;
};

/// Offers a downloaded document to the other programs of the device.
class KVQDocumentInteractionManager : public MainThreadObject {
public:
    ~KVQDocumentInteractionManager();

    /// Reports true once its menu has been dismissed, and false when none could be shown or one is up already.
    void presentOpenFile(const QString &path, QWidget *anchor, OpenCompletion completion = {});

private:
    std::shared_ptr<ActionSheet> m_menu;
};

} // namespace qh
