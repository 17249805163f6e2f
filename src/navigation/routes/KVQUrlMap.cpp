/*
 * Resolves a route to its best mapping, then runs that mapping's action or produces its
 * controller. Every lookup goes through one search, so the questions about a route and its opening
 * agree on the mapping. Shared controllers are taken from the current stack if possible, then from
 * a table kept by route, and only then created.
 */
#include "navigation/routes/KVQUrlMap.h"

namespace qh {
namespace {

/// "kv://list" and "kv://list/" share their controller.
QString sharingKey(const Url &route) {
    // The query is part of the key, so routes that differ in it keep separate controllers.
    const QString &text = route.absoluteString();
    return route.path().isEmpty() && !text.endsWith(u'/') ? text + u'/' : text;
}

} // namespace

KVQUrlMapping &KVQUrlMap::from(const QString &url, Value::Object parameters) {
    // Appending to a deque leaves references to its elements valid, so the caller can complete
    // this mapping even after others are added.
    KVQUrlMapping &mapping = m_urlMappings.emplace_back();
    if (const std::optional<Url> route = Url::fromString(url))
        mapping.host = route->host();
    mapping.parameters = std::move(parameters);
    return mapping;
}

const KVQUrlMapping *KVQUrlMap::bestMapping(const std::optional<Url> &route) const {
    if (!route)
        return nullptr;
    const KVQUrlMapping *best = nullptr;
    for (const KVQUrlMapping &mapping : m_urlMappings) {
        // The strict comparison keeps the earliest on a tie: if matches with 0, 1 and 1 parameters
        // come in that order, the second wins.
        if ((!best || mapping.parameters.size() > best->parameters.size()) && mapping.matches(*route))
            best = &mapping;
    }
    return best;
}

bool KVQUrlMap::isOfType(const QString &url, NavigationType type) const {
    const KVQUrlMapping *mapping = bestMapping(Url::fromString(url));
    return mapping && mapping->navigationType == type;
}

void KVQUrlMap::runActionForUrl(const QString &url, const OpenCompletion &completion) const {
    const std::optional<Url> route = Url::fromString(url);
    const KVQUrlMapping *mapping = bestMapping(route);
    // A mapping is found only for a route that could be parsed, so `*route` holds a value here.
    // The wrapper gives the action a completion that is never empty.
    if (mapping && mapping->actionBlock)
        mapping->actionBlock(*route, [completion](bool opened) { reportOpened(completion, opened); });
    else
        reportOpened(completion, false);
}

ViewControllerPtr KVQUrlMap::controllerForUrl(const QString &url, const std::function<ViewControllers()> &stack) {
    const std::optional<Url> route = Url::fromString(url);
    const KVQUrlMapping *mapping = bestMapping(route);
    if (!mapping || !mapping->controllerInitializer)
        return nullptr;
    if (mapping->preOpenBlock)
        mapping->preOpenBlock(); // It may replace the stack.
    if (mapping->navigationType != NavigationType::Shared)
        return mapping->controllerInitializer(*route);

    // The stack is asked for only now, so it reflects what the pre-open job did.
    for (const ViewControllerPtr &stacked : stack()) {
        if (mapping->isOfTargetClass(*stacked))
            return stacked;
    }
    const QString key = sharingKey(*route);
    // Testing the value, not the presence of the key, means that an initializer that answered null
    // is asked again next time.
    if (!m_objectMappings.value(key))
        m_objectMappings.insert(key, mapping->controllerInitializer(*route));
    return m_objectMappings.value(key);
}

} // namespace qh
