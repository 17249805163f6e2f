#pragma once

#include "platform/Log.h"

namespace qh {

/// Subjects whose log lines are switched on one by one, whatever the log level. Only Bluetooth starts on.
enum class LogComponent { Bluetooth = 1, WebView = 2, Metrics = 4, Surveys = 8 };

bool isLogged(LogComponent component);
void setLogged(LogComponent component, bool isOn);

/// `logComponent(LogComponent::Metrics, "METRICS:logMetric: %@", name);`
template <class... Arguments>
void logComponent(LogComponent component, const LogPattern &pattern, const Arguments &...arguments) {
    if (isLogged(component))
        writeLog(LogLevel::Info, pattern, {formatArgument(arguments)...});
}

} // namespace qh
