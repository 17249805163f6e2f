#pragma once

#include "platform/Value.h"

#include <mutex>

namespace qh {

/// Small values that outlast the process, in a property list in the home. Every change is saved at once. Thread-safe.
class UserDefaults {
public:
    /// Null when nothing is stored under the key.
    Value value(const QString &key) const;
    bool contains(const QString &key) const { return !value(key).isNull(); }
    MaybeText text(const QString &key) const { return value(key).asText(); }
    bool boolean(const QString &key) const { return value(key).toBool(); }
    qint64 integer(const QString &key) const { return value(key).toInteger(); }
    QStringList keys() const;

    /// Null removes the key. A date comes back in whole seconds after a restart.
    void set(const QString &key, const Value &value);
    void remove(const QString &key) { set(key, {}); }

private:
    void loadIfHomeChanged() const;

    mutable std::mutex m_mutex;
    mutable QString m_path;
    mutable Value::Object m_values;
};

UserDefaults &userDefaults();

} // namespace qh
