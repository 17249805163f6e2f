#include "features/debug/KVQCalabashBackdoors.h"

#include "events/launch/KVQEventContextStore.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/scrolling/ScrollView.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/routes/Routes.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "sync/scheduler/KVQSyncHelper.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "telemetry/KVQProfiler.h"

namespace qh {

QString KVQCalabashBackdoors::getDeviceToken() {
    const QString token = Device::vendorId();
    logInfo("Calabash backdoor device token: %@", token);
    return token;
}

QString KVQCalabashBackdoors::getLastSyncTimes() {
    return KVQSyncHelper::getLastSyncTimesJSONDataForEvent(Event::selectedEventOid().value_or(QString()));
}

QString KVQCalabashBackdoors::triggerSync(const QString &syncName) {
    static const QMap<QString, QString> processes{{SYNC_AGGREGATE, kKVQDownSyncOperation},
                                                  {SYNC_USER_AGGREGATE, kKVQUserInfoSyncOperation},
                                                  {SYNC_ATTENDEE, kKVQAttendeeListSync}};
    if (const auto process = processes.find(syncName); process != processes.end())
        runEventProcess(*process);
    return syncName;
}

MaybeText KVQCalabashBackdoors::openURL(const QString &url) {
    if (!url.startsWith(u"kv"))
        return std::nullopt;
    KVQOpenUrl(url);
    return u"Lauched"_s;
}

QString KVQCalabashBackdoors::profilerPath() {
    return Home::documentsFolder() + u"/Profiler"_s;
}

void KVQCalabashBackdoors::saveProfilerJSONResults() {
    // A folder that is there already will do.
    if (const MaybeError error = makeFolder(profilerPath()))
        return logError("Could not make the profiler's folder: %@", error);
    KVQProfiler_ExportJSONToFilePath(profilerPath());
}

KVQDebugCalabashBackdoorsCell::KVQDebugCalabashBackdoorsCell() : KVQDebugCell(u"Test Hooks"_s) {
    detailLabel()->setText(u"What the UI tests call: the last sync times, and three syncs."_s);
    const std::pair<QString, void (KVQDebugCalabashBackdoorsCell::*)()> actions[] = {
        {u"Last Sync Times"_s, &KVQDebugCalabashBackdoorsCell::getLastSyncTimes},
        {u"Sync Aggregate"_s, &KVQDebugCalabashBackdoorsCell::syncAggregate},
        {u"Sync User Aggregate"_s, &KVQDebugCalabashBackdoorsCell::syncUserAggregate},
        {u"Sync Attendees"_s, &KVQDebugCalabashBackdoorsCell::syncAttendee}};
    QList<Button *> buttons;
    for (const auto &[title, action] : actions) {
        Button *button = Button::outlined(title, style::kTint);
        button->setObjectName(title);
        button->tapped.connect(this, [this, action = action] { (this->*action)(); });
        buttons.append(button);
    }
    setControlRows(
        {row({buttons[0], buttons[1]}).spacing(10).toWidget(), row({buttons[2], buttons[3]}).spacing(10).toWidget()});
}

void KVQDebugCalabashBackdoorsCell::getLastSyncTimes() {
    m_timestamps = KVQSyncHelper::getLastSyncTimesDataForEvent(Event::selectedEventOid().value_or(QString()));
    performSegue(kShowTimestampsSegue, this);
}

LFCalabashSyncTimestampsViewController::LFCalabashSyncTimestampsViewController() {
    setTitle(u"Timestamps"_s);
}

QString LFCalabashSyncTimestampsViewController::buildString() const {
    if (!m_timestamps || !m_timestamps->contains(kLastSyncTimestamps))
        return {};
    const Value times = m_timestamps->value(kLastSyncTimestamps);
    const auto text = [](const Value &value) { return value.asText().value_or(QString()); };
    return u"*** Note: All times are UTC ***\n\ncurrent timestamp: \n"_s +
           text(m_timestamps->value(kCurrentTimeStampKey)) + u"\n\n"_s + u"sync aggregate incremental: \n"_s +
           text(times[kSyncAggregateIncrementalKey]) + u"\n\n"_s + u"sync aggregate big sync: \n"_s +
           text(times[kSyncAggregateBigKey]) + u"\n\n"_s + u"user aggregate: \n"_s + text(times[kUserAggregateKey]) +
           u"\n\n"_s + u"attendee sync: \n"_s + text(times[kAttendeeKey]) + u"\n"_s;
}

QWidget *LFCalabashSyncTimestampsViewController::loadView() {
    auto *view = new View(style::kBackground);
    auto *label = new Label({}, style::font(15), style::kText, 0);
    label->setObjectName(u"timestampLabel"_s);
    column({label, stretch()}).margins(style::kMargin, 20).into(view);
    m_timestampLabel = label;
    return view;
}

void LFCalabashSyncTimestampsViewController::viewWillAppear(bool animated) {
    KVQDebugScreen::viewWillAppear(animated);
    if (m_timestampLabel)
        m_timestampLabel->setText(buildString());
}

} // namespace qh
