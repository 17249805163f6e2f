#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <variant>

namespace qh {

/// Makes a plain object an `Owner`. Declare it as the last member, so that it ends before the others do: ending waits
/// for callbacks that are running on other threads, and lets no more begin.
class Lifetime {
public:
    Lifetime();
    Lifetime(const Lifetime &) = delete;
    Lifetime &operator=(const Lifetime &) = delete;
    ~Lifetime();

    /// Drops every callback registered so far; later ones are served.
    void reset();

private:
    friend class Owner;
    struct State;
    std::shared_ptr<State> m_state;
};

/// Whom a callback belongs to. It holds its object weakly, and the callback is never called once that is gone.
class Owner {
public:
    /// A widget or other main-thread QObject. Its callbacks always run on the main thread.
    Owner(const QObject *object);
    /// Callbacks run on the calling thread.
    Owner(const Lifetime &lifetime);
    /// Callbacks run on the calling thread, which keeps the object alive meanwhile.
    template <class T>
    Owner(const std::weak_ptr<T> &object) : m_subject(std::weak_ptr<const void>(object)) {}
    template <class T>
    Owner(const std::shared_ptr<T> &object) : m_subject(std::weak_ptr<const void>(object)) {}
    /// An object that has a `lifetime()` passes `this`. Like a widget, it is called on the main thread.
    template <class T>
        requires(!std::derived_from<T, QObject>) && requires(const T *object) { object->lifetime(); }
    Owner(const T *object) : Owner(Owner(object->lifetime()).onMainThread()) {}

    /// For what lives as long as the process.
    static Owner forever() { return {}; }

    /// The same owner, with its callbacks run on the main thread.
    Owner onMainThread() const;

    bool isAlive() const;
    /// Runs the callback if the owner is alive: at once, unless it has to move to the main thread.
    void run(std::function<void()> callback) const;

private:
    Owner() = default;

    std::variant<std::monostate, QPointer<const QObject>, std::shared_ptr<Lifetime::State>, std::weak_ptr<const void>>
        m_subject;
    bool m_needsMainThread = false;
};

/// The base of a main-thread object that is no QObject, such as a view model, so that it can pass `this` as an Owner.
class MainThreadObject {
public:
    const Lifetime &lifetime() const { return m_lifetime; }

protected:
    MainThreadObject() = default;
    ~MainThreadObject() = default;

private:
    Lifetime m_lifetime;
};

/// A callback that dies with its owner: `client.fetch(guarded(this, [this](const Value &reply) { ... }));`
/// Arguments are copied, since the call may move to the main thread.
template <class Callback>
auto guarded(Owner owner, Callback callback) {
    return [ owner = std::move(owner), callback = std::move(callback) ]<class... Arguments>(Arguments... arguments)
        requires std::invocable<Callback &, Arguments &...>
    {
        owner.run([callback = callback, arguments...]() mutable { callback(arguments...); });
    };
}

} // namespace qh
