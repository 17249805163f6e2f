#pragma once

#include "platform/Owner.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace qh {

/// Ends one registration before its owner does. Dropping the handle changes nothing.
class Connection {
public:
    Connection() = default;
    void disconnect() { *m_isConnected = false; }
    bool isConnected() const { return *m_isConnected; }

private:
    template <class...>
    friend class Signal;
    std::shared_ptr<std::atomic<bool>> m_isConnected = std::make_shared<std::atomic<bool>>(false);
};

/// Tells any number of listeners that something happened: `button->tapped.connect(this, [this] { ... });`
/// It is thread-safe, and a listener may connect, disconnect or destroy the signal while being told.
template <class... Arguments>
class Signal {
public:
    using Listener = std::function<void(const Arguments &...)>;

    Connection connect(Owner owner, Listener listener) const {
        Connection connection;
        *connection.m_isConnected = true;
        const std::scoped_lock lock(m_mutex);
        std::erase_if(m_entries,
                      [](const auto &entry) { return !entry->connection.isConnected() || !entry->owner.isAlive(); });
        m_entries.push_back(std::make_shared<const Entry>(Entry{std::move(owner), std::move(listener), connection}));
        return connection;
    }

    void notify(Arguments... arguments) const {
        for (const auto &entry : entries()) {
            entry->owner.run([entry, arguments...] {
                if (entry->connection.isConnected())
                    entry->listener(arguments...);
            });
        }
    }

private:
    struct Entry {
        Owner owner;
        Listener listener;
        Connection connection;
    };

    std::vector<std::shared_ptr<const Entry>> entries() const {
        const std::scoped_lock lock(m_mutex);
        return m_entries;
    }

    mutable std::recursive_mutex m_mutex;
    mutable std::vector<std::shared_ptr<const Entry>> m_entries;
};

} // namespace qh
