/*
 * Holds the stored values in memory and writes the whole map back on each real change. Every
 * access first makes sure, under the lock, that the map belongs to the current home.
 */
#include "platform/UserDefaults.h"

#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

namespace qh {

UserDefaults &userDefaults() {
    static auto &instance = *new UserDefaults;
    return instance;
}

Value UserDefaults::value(const QString &key) const {
    const std::scoped_lock lock(m_mutex);
    loadIfHomeChanged();
    return m_values.value(key);
}

QStringList UserDefaults::keys() const {
    const std::scoped_lock lock(m_mutex);
    loadIfHomeChanged();
    return m_values.keys();
}

void UserDefaults::set(const QString &key, const Value &value) {
    std::unique_lock lock(m_mutex);
    loadIfHomeChanged();
    // Removing a missing key also ends here, since its value is already null.
    if (m_values.value(key) == value)
        return;
    if (value.isNull())
        m_values.remove(key);
    else
        m_values.insert(key, value);
    // Writing under the lock keeps the saves in the order of the changes.
    const MaybeError error = writePropertyList(m_path, m_values);
    lock.unlock();

    if (error)
        logError("Could not save the user defaults: %@", error);
}

// The caller holds the lock, which is not recursive. A missing or malformed file gives an empty
// map.
void UserDefaults::loadIfHomeChanged() const {
    const QString path = Home::path() + u"/Library/Preferences/quillhaven.plist"_s;
    if (path == m_path)
        return;
    m_path = path;
    m_values = readPropertyList(path).value_or(Value()).toObject();
}

} // namespace qh
