#pragma once

#include "platform/Text.h"

namespace qh {

/// The one folder below which the app keeps everything. Each folder is made when asked for.
class Home {
public:
    /// Redirects the home. Call it before anything is stored.
    static void setPath(const QString &path);
    /// By default "quillhaven" in the user's XDG data folder.
    static QString path();

    static QString temporaryFolder();
    static QString documentsFolder();
    /// The photo album: where the camera keeps its photos and pictures are picked from.
    static QString albumFolder();
    static QString libraryFolder();
    static QString cachesFolder();
    /// Where databases and downloaded assets live.
    static QString privateDocumentsFolder();
};

} // namespace qh
