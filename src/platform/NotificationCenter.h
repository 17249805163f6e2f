#pragma once

#include "platform/Signal.h"
#include "platform/Value.h"

#include <map>

namespace qh {

struct Notice {
    QString name;
    Value::Object userInfo;
    /// Identifies who posted. Only for comparing: the sender may be gone when the notice arrives.
    const void *sender = nullptr;
};

/// Named broadcasts between parts of the app that do not know one another. An observation ends with its owner, and is
/// called in order of registration on the posting thread, or on the main thread when its owner lives there.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notice &)>;

    Connection observe(const QString &name, Owner owner, Observer observer);
    void observe(std::initializer_list<QString> names, const Owner &owner, const Observer &observer);
    /// Observes only what `sender` posts.
    Connection observeFrom(const void *sender, const QString &name, Owner owner, Observer observer);

    void post(const QString &name, Value::Object userInfo = {}, const void *sender = nullptr);

private:
    Signal<Notice> &signalNamed(const QString &name);

    std::mutex m_mutex;
    std::map<QString, Signal<Notice>> m_signals;
};

NotificationCenter &notifications();

} // namespace qh
