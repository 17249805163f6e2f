// Installing a downloaded package must cost little more than unpacking its archives.

#include "events/downloads/KVQEventInflationClient.h"
#include "events/downloads/PackageSource.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/ZipArchive.h"
#include "support/Ratio.h"
#include "support/events/FreshInstallation.h"

using namespace qh;

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    const test::FreshInstallation installation({.sessions = 5000});

    KVQEventModule module;
    module.event = installation.addEvent();
    // Gives the module its components, whose URLs and local paths the loop below needs.
    PackageSource(module.event).setupComponentsForEventModule(module, {});
    // The archives are fetched once, ahead of the timing, so neither workload pays for the
    // download. Nothing writes them again, and every iteration of both reads them from these
    // paths.
    for (const auto &component : module.components)
        writeFileAtomically(component.localTempPath, installation.services.send("GET", component.url).body);
    const EventPackage package = module.package().value();

    const auto install = [&](benchmark::State &state) {
        for (auto _ : state) {
            // An installation that failed early would look fast, so a failure ends the run instead
            // of being timed.
            if (!KVQEventInflationClient::inflateEventModuleAsyncWrapper(package, true))
                qFatal("The package could not be installed");
        }
    };
    const auto unpack = [&](benchmark::State &state) {
        for (auto _ : state) {
            for (const auto &component : module.components)
                extractZip(component.localTempPath, Home::cachesFolder());
        }
    };
    // With 1.5 as the limit, archives that unpack in 200 ms leave an installation 300 ms.
    bench::reportRatio("install", 1.5, install, unpack);
}
