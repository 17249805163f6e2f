#include "navigation/routes/KVQUrlMapping.h"

#include "foundation/strings/Strings.h"

#include <algorithm>

namespace qh {

bool KVQUrlMapping::matches(const Url &route) const {
    // A route that has passed through a web page or the desktop comes back with its host in lower case.
    if (!isEqualIgnoreCase(host, route.host()))
        return false;
    const Value::Object query = route.queryParameters().value_or(Value::Object());
    return std::ranges::all_of(parameters.keys(),
                               [&](const QString &key) { return query.value(key) == parameters.value(key); });
}

void KVQUrlMapping::toViewController(Initializer initializer) {
    navigationType = NavigationType::Push;
    controllerInitializer = std::move(initializer);
}

void KVQUrlMapping::toModalViewController(Initializer initializer) {
    navigationType = NavigationType::Modal;
    controllerInitializer = std::move(initializer);
}

void KVQUrlMapping::toActionBlock(Action action) {
    navigationType = NavigationType::Action;
    actionBlock = std::move(action);
}

} // namespace qh
