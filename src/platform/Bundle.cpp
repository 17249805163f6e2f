/*
 * Finds the program's shipped files and caches its Info.plist, which is read on first use and kept
 * in one shared, locked state.
 */
#include "platform/Bundle.h"

#include "platform/PropertyList.h"
#include "platform/SafePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <mutex>

namespace qh {
namespace {

struct BundleState {
    // Recursive because `info` calls `Bundle::path`, which locks again while the caller holds the
    // lock.
    std::recursive_mutex mutex;
    MaybeText path;
    std::optional<Value::Object> info;
};

BundleState &state() {
    // Never destroyed, so it stays usable while other statics are torn down at exit.
    static auto &instance = *new BundleState;
    return instance;
}

/// Needs the lock.
Value::Object &info() {
    // A list that cannot be read becomes an empty object and is not tried again until `setPath`.
    if (!state().info)
        state().info = readPropertyList(Bundle::path() + u"/Info.plist"_s).value_or(Value()).toObject();
    return *state().info;
}

} // namespace

QString Bundle::path() {
    const std::scoped_lock lock(state().mutex);
    if (!state().path)
        state().path = QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../share/quillhaven"_s);
    return *state().path;
}

void Bundle::setPath(const QString &path) {
    const std::scoped_lock lock(state().mutex);
    state().path = path;
    // Drops the values set by `setInfoValue` too, since they live in the same object.
    state().info.reset();
}

MaybeText Bundle::resourcePath(const QString &relativePath) {
    const MaybeText fullPath = confinedPath(path(), relativePath);
    return fullPath && QFile::exists(*fullPath) ? fullPath : std::nullopt;
}

Value Bundle::infoValue(const QString &key) {
    const std::scoped_lock lock(state().mutex);
    return info().value(key);
}

void Bundle::setInfoValue(const QString &key, const Value &value) {
    const std::scoped_lock lock(state().mutex);
    info().insert(key, value);
}

} // namespace qh
