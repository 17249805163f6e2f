/*
 * Finds the code plugin by a path relative to the executable, calls its factory and keeps the
 * reader until the process ends.
 */
#include "platform/codes/CodeReader.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QLibrary>

namespace qh {
namespace {

using Factory = CodeReader *(*)();

std::shared_ptr<CodeReader> load() {
    QLibrary plugin(QCoreApplication::applicationDirPath() + u"/../lib/quillhaven/qh_codes"_s);
    const auto factory = reinterpret_cast<Factory>(plugin.resolve(CodeReader::kEntryPoint));
    if (!factory) {
        logError("Could not load the code reader: %@", plugin.errorString());
        return nullptr;
    }
    // Destroying the local QLibrary does not unload the plugin, so the reader's code stays in
    // memory.
    return std::shared_ptr<CodeReader>(factory());
}

} // namespace

std::shared_ptr<CodeReader> CodeReader::shared() {
    // A failed load is kept too: later calls return null without trying again.
    static const std::shared_ptr<CodeReader> reader = load();
    return reader;
}

} // namespace qh
