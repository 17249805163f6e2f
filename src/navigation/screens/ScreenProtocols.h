#pragma once

#include "platform/Value.h"

// What the navigator asks of a screen. A controller derives from those that apply to it.

namespace qh {

/// How a screen stands in the stack. `KVQViewController` has it already.
struct KVQViewControllerProtocol {
    virtual ~KVQViewControllerProtocol() = default;
    /// A top-level screen: pushed without a route, it replaces the stack.
    virtual bool isRootController() const { return false; }
    /// It belongs to the app rather than to an event, and so does not take the event's colours.
    virtual bool isAppLevel() const { return false; }
    /// It sees to the bar's left item and colours itself.
    virtual bool hideBackButton() const { return false; }
    virtual bool hideNavigationBarShadow() const { return false; }
    virtual bool shouldAnimatePresentation() const { return true; }
};

/// Receives the query of the route that opens it, before it is shown.
class KVQAcceptsQueryParams {
public:
    virtual ~KVQAcceptsQueryParams() = default;

    const Value::Object &queryParams() const { return m_queryParams; }
    MaybeText queryParam(const QString &key) const { return m_queryParams.value(key).asText(); }
    virtual void setQueryParams(const Value::Object &params) { m_queryParams = params; }
    /// False refuses the route.
    virtual bool hasValidQueryParams() const { return true; }
    virtual void parseQueryParamsAndDoSetup() {}

private:
    Value::Object m_queryParams;
};

struct KVQNavigatorDelegate {
    virtual ~KVQNavigatorDelegate() = default;
    /// A route has opened this screen, or has led to it again.
    virtual void navigatorDidOpenUrlString(const QString &url) = 0;
};

struct KVQMetricPageViewProtocol {
    virtual ~KVQMetricPageViewProtocol() = default;
    /// Also called when a route leads to the screen while it is visible.
    virtual void logMetricPageView() = 0;
};

/// The page of one record, which is not opened again on top of itself.
struct RecordPage {
    virtual ~RecordPage() = default;
    virtual bool showsRecord(const QString &tableName, const QString &oid) const = 0;
};

/// The attendee directory, which takes attendee routes over while it is on top.
struct AttendeeDirectoryPage : KVQAcceptsQueryParams {};

/// A menu in the drawer, which starts from the top each time it is opened.
struct DrawerMenu {
    virtual ~DrawerMenu() = default;
    virtual void scrollToFirstRow() = 0;
};

} // namespace qh
