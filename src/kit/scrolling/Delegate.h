#pragma once

#include <memory>

namespace qh {

/// The base of data sources and delegates. A view lets go of one that has been destroyed, so nobody has to unset it.
class Delegate {
public:
    Delegate() = default;
    Delegate(const Delegate &) {}
    Delegate &operator=(const Delegate &) { return *this; }
    virtual ~Delegate() = default;

private:
    template <class>
    friend class DelegateRef;

    std::shared_ptr<bool> m_token = std::make_shared<bool>();
};

/// A weak reference to a delegate. While there is none, the interface's own defaults answer.
template <class Interface>
class DelegateRef {
public:
    DelegateRef(Interface *delegate = nullptr) : m_delegate(delegate) {
        if (delegate)
            m_token = static_cast<Delegate *>(delegate)->m_token;
    }

    Interface *get() const { return m_token.expired() ? nullptr : m_delegate; }
    Interface *operator->() const {
        static Interface defaults;
        return m_token.expired() ? &defaults : m_delegate;
    }

private:
    Interface *m_delegate;
    std::weak_ptr<bool> m_token;
};

} // namespace qh
