#pragma once

#include "navigation/routes/KVQUrlMapping.h"

#include <QHash>
#include <deque>

namespace qh {

/// Says what each route leads to. Of the mappings that match a route, the one with the most parameters wins, and of
/// those the earliest.
///
///     map.from(KVURLDetail, {{"tableName", "people"}}).toViewController<KVQPersonDetailViewController>();
class KVQUrlMap {
public:
    /// Adds a mapping, which the caller completes.
    KVQUrlMapping &from(const QString &url, Value::Object parameters = {});

    bool urlIsMapped(const QString &url) const { return bestMapping(Url::fromString(url)); }
    bool shouldPresentUrlAsModal(const QString &url) const { return isOfType(url, NavigationType::Modal); }
    bool hasActionForUrl(const QString &url) const { return isOfType(url, NavigationType::Action); }

    void runActionForUrl(const QString &url, const OpenCompletion &completion) const;
    /// Null when there is nothing to show. A shared controller is looked for in `stack` first.
    ViewControllerPtr controllerForUrl(const QString &url, const std::function<ViewControllers()> &stack);
    void forgetSharedControllers() { m_objectMappings.clear(); }

    /// In the order they were added.
    const std::deque<KVQUrlMapping> &mappings() const { return m_urlMappings; }
    /// The mapping that serves a route: of those that match it, the one whose query asks most. Null for none.
    const KVQUrlMapping *mappingForUrl(const QString &url) const { return bestMapping(Url::fromString(url)); }

private:
    const KVQUrlMapping *bestMapping(const std::optional<Url> &route) const;
    bool isOfType(const QString &url, NavigationType type) const;

    std::deque<KVQUrlMapping> m_urlMappings;
    QHash<QString, ViewControllerPtr> m_objectMappings;
};

} // namespace qh
