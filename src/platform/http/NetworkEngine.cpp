/*
 * Loads the network plugin from a folder beside the app's own on first use, and keeps its engine
 * for the life of the process.
 */
#include "platform/http/NetworkEngine.h"

#include "platform/Log.h"
#include "platform/Text.h"

#include <QCoreApplication>
#include <QLibrary>

namespace qh {
namespace {

using Factory = NetworkEngine *(*)();

NetworkEngine *loadEngine() {
    QLibrary plugin(QCoreApplication::applicationDirPath() + u"/../lib/quillhaven/qh_network"_s);
    const auto factory = reinterpret_cast<Factory>(plugin.resolve(NetworkEngine::kEntryPoint));
    if (!factory) {
        logError("Could not load the network engine, so nothing can be sent: %@", plugin.errorString());
        return nullptr;
    }
    return factory();
}

} // namespace

NetworkEngine *NetworkEngine::shared() {
    // A failed load is kept too, so null stays the answer for good.
    static NetworkEngine *const engine = loadEngine();
    return engine;
}

} // namespace qh
