#pragma once

#include <mutex>

namespace qh {

/// A shared library that is opened on the first call into it rather than when the program starts: each library that
/// a program links adds to every start, also to the many that never call it. Our code defines the functions that it
/// calls as forwarders (`callDeferred`), so that the program does not link the library at all.
class DeferredLibrary {
public:
    /// The file name that the library's own users link, such as "libz.so.1".
    explicit constexpr DeferredLibrary(const char *fileName) : m_fileName(fileName) {}

    /// The library's own function of that name. A library or function that is missing ends the program, as the loader
    /// ends one that lacks a library it links.
    void *function(const char *name);

private:
    const char *m_fileName;
    std::once_flag m_opening;
    void *m_handle = nullptr;
};

/// Calls the library's function that `Forwarder` stands for, finding it on the first call.
template <auto Forwarder, class... Arguments>
decltype(auto) callDeferred(DeferredLibrary &library, const char *name, Arguments... arguments) {
    static const auto function = reinterpret_cast<decltype(Forwarder)>(library.function(name));
    return function(arguments...);
}

} // namespace qh

/// The body of a forwarder: `return QH_CALL_DEFERRED(library, function, its arguments…);`
#define QH_CALL_DEFERRED(library, function, ...)                                                                       \
    ::qh::callDeferred<&function>(library, #function __VA_OPT__(, ) __VA_ARGS__)
