#pragma once

#include <QList>

#include <mutex>
#include <optional>

namespace qh {

/// A thread-safe stack of limited depth, for pools of things to reuse.
template <class T>
class KVQStack {
public:
    explicit KVQStack(qsizetype maximumDepth = 1000) : m_maximumDepth(maximumDepth) {}

    /// A full stack drops the new item, and answers false.
    bool push(T item) {
        const std::scoped_lock lock(m_mutex);
        if (m_items.size() >= m_maximumDepth)
            return false;
        m_items.append(std::move(item));
        return true;
    }

    std::optional<T> pop() {
        const std::scoped_lock lock(m_mutex);
        return m_items.isEmpty() ? std::nullopt : std::optional(m_items.takeLast());
    }

    std::optional<T> peek() const {
        const std::scoped_lock lock(m_mutex);
        return m_items.isEmpty() ? std::nullopt : std::optional(m_items.last());
    }

    /// Bottom first.
    QList<T> items() const {
        const std::scoped_lock lock(m_mutex);
        return m_items;
    }

    qsizetype count() const { return items().size(); }
    bool isEmpty() const { return count() == 0; }

    /// Affects later pushes only.
    void setMaximumDepth(qsizetype depth) {
        const std::scoped_lock lock(m_mutex);
        m_maximumDepth = depth;
    }

private:
    mutable std::mutex m_mutex;
    QList<T> m_items;
    qsizetype m_maximumDepth;
};

} // namespace qh
