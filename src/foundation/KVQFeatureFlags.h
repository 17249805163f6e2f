#pragma once

#include "platform/Value.h"

#include <mutex>

namespace qh {

/// Which product features are switched on. The defaults ship in Features.plist, a developer's overrides win over
/// them, and a feature that neither mentions is on. Thread-safe.
class KVQFeatureFlags {
public:
    static KVQFeatureFlags &sharedInstance();

    bool featureEnabled(const QString &key) const;
    /// Overrides the flag with the opposite of its present value, also for later runs.
    void toggleFeature(const QString &key);
    /// The keys that Features.plist lists.
    QStringList featureKeys() const { return m_features.keys(); }

    static QString overriddenFeaturesPlistPath();
    void refreshOverriddenFeaturesPlist();

    static bool nativeSurveyEnabled() { return isOn(u"Native Survey"_s); }
    static bool pollingEnabled() { return isOn(u"Polling"_s); }
    static bool hideAttendeeEnabled() { return isOn(u"Attendee List Flag"_s); }
    static bool eventCloningEnabled() { return isOn(u"Event Cloning"_s); }
    static bool linkedInFirstLevelConnectionsEnabled() { return isOn(u"LI First Level Connections"_s); }
    static bool beaconTriggersEnabled() { return isOn(u"Beacon Triggers"_s); }
    static bool attendeeAppointmentsEnabled() { return isOn(u"Attendee Appointments"_s); }
    static bool subsessionsEnabled() { return isOn(u"Subsessions"_s); }
    static bool profileSuffixEnabled() { return isOn(u"Profile Suffix"_s); }
    static bool updatedScheduleEnabled() { return isOn(u"Updated Schedule Format"_s); }
    static bool updatedSidebarEnabled() { return isOn(u"Side Nav"_s); }
    static bool customAttendeeFieldsEnabled() { return isOn(u"Custom Attendee Fields"_s); }
    static bool entityNicknamesEnabled() { return isOn(u"Entity Nicknames"_s); }
    static bool enableLoginUpdate() { return isOn(u"Login Update"_s); }
    static bool enableLeadGatheringUpdate() { return isOn(u"Lead Retrieval Updates"_s); }
    static bool sessionDetailRefreshEnabled() { return isOn(u"Session Detail Refresh"_s); }
    static bool gameEnabled() { return isOn(u"Game"_s); }
    static bool diagnosticToolEnabled() { return isOn(u"Diagnostic Tool"_s); }
    static bool loginActivityTimeoutEnabled() { return isOn(u"Login Inactivity Timeout"_s); }
    static bool liveQAEnabled() { return isOn(u"LiveQA"_s); }
    static bool personDetailRefreshEnabled() { return isOn(u"Person Detail Refresh"_s); }
    static bool pageDetailRefreshEnabled() { return isOn(u"Page Detail Refresh"_s); }
    static bool attendeeDetailRefreshEnabled() { return isOn(u"Attendee Detail Refresh"_s); }
    static bool activityFeedCommentsEnabled() { return isOn(u"Activity Feed Comments"_s); }
    static bool versionCheckerEnabled() { return isOn(u"Version Checker"_s); }
    static bool scheduleIconsEnabled() { return isOn(u"Schedule Icons"_s); }
    static bool eventDirectoryOptimizationEnabled() { return isOn(u"Event Directory Optimization"_s); }
    static bool sponsorshipEnabled() { return isOn(u"Sponsorship"_s); }
    static bool locationDetailRefreshEnabled() { return isOn(u"Location Detail Refresh"_s); }
    static bool sessionRulesEnabled() { return isOn(u"Session Rules"_s); }

    /// Smart networking is switched off in this build. It is no flag, and neither list can switch it on.
    static bool smartNetworkingEnabled() { return false; }

private:
    KVQFeatureFlags();
    static bool isOn(const QString &key) { return sharedInstance().featureEnabled(key); }

    const Value::Object m_features;
    mutable std::recursive_mutex m_mutex;
    Value::Object m_overriddenFeatures;
};

} // namespace qh
