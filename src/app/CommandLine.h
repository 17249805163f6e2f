#pragma once

#include "app/KVQAppDelegate.h"
#include "platform/Device.h"

namespace qh {

/// The program's arguments, which stand for what a phone's system would supply.
struct CommandLine {
    /// The first argument is the program.
    static CommandLine parse(const QStringList &arguments);

    /// What is wrong with the arguments, if anything.
    MaybeText error;
    /// The help or the version, when that is all that was asked for.
    MaybeText information;

    MaybeText home;
    MaybeText serviceOrigin;
    DeviceProfile device;
    bool isScreenShotMode = false;
    LaunchOptions launchOptions;
};

} // namespace qh
