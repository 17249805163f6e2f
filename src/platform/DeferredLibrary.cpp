#include "platform/DeferredLibrary.h"

#include <QtGlobal>

#include <dlfcn.h>

namespace qh {

void *DeferredLibrary::function(const char *name) {
    std::call_once(m_opening, [this] {
        m_handle = dlopen(m_fileName, RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            qFatal("Cannot open %s: %s", m_fileName, dlerror());
    });
    void *const function = dlsym(m_handle, name);
    if (!function)
        qFatal("%s has no %s", m_fileName, name);
    return function;
}

} // namespace qh
