/*
 * Loads the script plugin on the first request for an engine and makes each engine by calling the
 * function it exports.
 */
#include "platform/script/ScriptEngine.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QLibrary>

namespace qh {
namespace {

using Factory = ScriptEngine *(*)();

Factory loadFactory() {
    QLibrary plugin(QCoreApplication::applicationDirPath() + u"/../lib/quillhaven/qh_script"_s);
    const auto factory = reinterpret_cast<Factory>(plugin.resolve(ScriptEngine::kEntryPoint));
    if (!factory)
        logError("Could not load the script engine: %@", plugin.errorString());
    return factory;
}

} // namespace

std::unique_ptr<ScriptEngine> ScriptEngine::create() {
    // The result is kept even when null, so a failed load is not retried. Threads that call at the
    // same time wait for the one load.
    static const Factory factory = loadFactory();
    return std::unique_ptr<ScriptEngine>(factory ? factory() : nullptr);
}

} // namespace qh
