#pragma once

#include "events/downloads/KVQEventModule.h"

namespace qh {

/// The code, in `kUrlErrorDomain`, of a package that was refused or could not be installed. Its message says why.
inline constexpr int kDownloadErrorPackageRefused = -3001;

/// Turns the archives of a package into the event's files, and removes those again.
struct KVQEventInflationClient {
    /// Installs the module's package on a worker, and completes on the main thread.
    static void inflateEventModule(const KVQEventModule &module, std::function<void(const MaybeError &)> completion);

    /// Installs the package on this thread. It fails when the database is wanted and none that opens could be put in
    /// place, and when any archive reaches outside its folder. Pictures that are merely damaged are only logged: they
    /// are fetched one by one when they are shown.
    static bool inflateEventModuleAsyncWrapper(const EventPackage &package, bool copyDb);
    /// The same, failing with `kDownloadErrorPackageRefused` and the reason.
    static MaybeError inflate(const EventPackage &package, bool copyDb);

    /// Deletes the event's assets and databases. Icon packs and theme graphics stay, since events share them.
    static void removeEventFromFileSystem(const MaybeText &oid);
};

} // namespace qh
