#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace qh {
namespace detail {

template <class Port>
struct PortSlot {
    static PortSlot &instance() {
        static auto &slot = *new PortSlot;
        return slot;
    }

    std::mutex mutex;
    /// The last one serves. Earlier ones are kept, since another thread may still be inside them.
    std::vector<std::shared_ptr<Port>> implementations{std::make_shared<Port>()};
};

} // namespace detail

/// A port is how a library calls upward: a small struct of virtuals, named for the need, whose defaults do nothing
/// and call their completions at once. This answers the installed implementation, or that default.
template <class Port>
Port &port() {
    auto &slot = detail::PortSlot<Port>::instance();
    const std::scoped_lock lock(slot.mutex);
    return *slot.implementations.back();
}

/// `installPort<ProcessRunner, EventProcessRunner>(arguments...)` makes and installs an implementation, and answers it.
template <class Port, class Implementation, class... Arguments>
Implementation &installPort(Arguments &&...arguments) {
    const auto implementation = std::make_shared<Implementation>(std::forward<Arguments>(arguments)...);
    auto &slot = detail::PortSlot<Port>::instance();
    const std::scoped_lock lock(slot.mutex);
    slot.implementations.push_back(implementation);
    return *implementation;
}

} // namespace qh
