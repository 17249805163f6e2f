#pragma once

#include "platform/Dispatch.h"

namespace qh {

/// Prepares what the app needs before its first screen: the application database, the file store, the routes, the
/// background processes and the events that ship in the bundle.
struct KVQStartupConcurrencyHelper {
    /// Starts opening the encrypted files in the background, before there is a window, once the home is known.
    static void openDatabasesAhead();
    /// Reads the bundle's information and its table of images in the background, while the window is made, once
    /// there is an application to find the bundle.
    static void readBundleAhead();
    /// Works off the main thread, and calls `success` there once, last of all.
    static void doStartupActionsWithSuccess(Job success);
};

} // namespace qh
