/*
 * Tells whether a feature is on from two property lists, first the overrides in the private
 * documents folder and then the list in the bundle, and answers true where neither holds a usable
 * value. Both are read on construction. The bundled list then stays fixed, while the overrides
 * change under the mutex, either by a toggle, which writes them back whole, or by a refresh, which
 * reads the file again.
 */
#include "foundation/KVQFeatureFlags.h"

#include "foundation/Json.h"
#include "platform/Bundle.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

namespace qh {
namespace {

Value::Object readFlags(const MaybeText &path) {
    const auto data = path ? readFile(*path) : std::nullopt;
    if (!data)
        return {};
    MaybeError error;
    const std::optional<Value> list = parsePropertyList(*data, &error);
    if (error) {
        logError("Error generating data from plist");
        logError("-> %@", error->localizedDescription());
    }
    return list.value_or(Value()).toObject();
}

/// A value that is no boolean counts as missing, so that a damaged list cannot keep the app from starting.
std::optional<bool> flagIn(const Value::Object &flags, const QString &key) {
    const Value value = flags[key];
    if (!value.isNull() && !value.isNumber())
        logError("KVQFeatureFlagInvalidValue: Feature Flag value of unexpected type (%@), under \"%@\"",
                 jsonTypeName(value), key);
    return value.asBool();
}

} // namespace

KVQFeatureFlags::KVQFeatureFlags() : m_features(readFlags(Bundle::resourcePath(u"Features.plist"_s))) {
    refreshOverriddenFeaturesPlist();
}

KVQFeatureFlags &KVQFeatureFlags::sharedInstance() {
    // This object is never deleted, so flags can still be asked for while other statics are
    // destroyed at exit.
    static auto &instance = *new KVQFeatureFlags;
    return instance;
}

bool KVQFeatureFlags::featureEnabled(const QString &key) const {
    const std::scoped_lock lock(m_mutex);
    if (const auto overridden = flagIn(m_overriddenFeatures, key))
        return *overridden;
    return flagIn(m_features, key).value_or(true);
}

void KVQFeatureFlags::toggleFeature(const QString &key) {
    const std::scoped_lock lock(m_mutex);
    // featureEnabled locks the same mutex again, which works only because the mutex is recursive.
    m_overriddenFeatures.insert(key, !featureEnabled(key));
    // The override already holds in memory, so when the write fails it lasts only until the next
    // refresh or the end of the run.
    if (writePropertyList(overriddenFeaturesPlistPath(), m_overriddenFeatures))
        logError("Error saving plist");
}

QString KVQFeatureFlags::overriddenFeaturesPlistPath() {
    return Home::privateDocumentsFolder() + u"/databases/overridden_features.plist"_s;
}

void KVQFeatureFlags::refreshOverriddenFeaturesPlist() {
    const std::scoped_lock lock(m_mutex);
    m_overriddenFeatures = readFlags(overriddenFeaturesPlistPath());
}

} // namespace qh
