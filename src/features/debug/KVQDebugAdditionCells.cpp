#include "features/debug/KVQDebugAdditionCells.h"

#include "database/DatabaseContexts.h"
#include "database/KVQMigrationManger.h"
#include "database/KVQOidGenerator.h"
#include "database/stores/Lead.h"
#include "events/launch/KVQEventContextStore.h"
#include "features/debug/KVQCalabashBackdoors.h"
#include "features/debug/KVQDebugMockData.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "game/LFGameDatasource.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/controls/Switch.h"
#include "kit/controls/TextField.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "nearby/beacons/KVQBeaconTriggersManager.h"
#include "nearby/presence/KVQBluetoothManager.h"
#include "nearby/presence/PresenceProfile.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "sync/down_sync/LFPostSyncOperation.h"
#include "sync/leads/KVQLeadGatheringManager.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "telemetry/LFCrashReporter.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace qh {
namespace {

/// A plain alert with one button, shown at once rather than queued.
void showAlert(const QString &title, const QString &message) {
    const auto alert = std::make_shared<Alert>(title, message);
    alert->addButton(u"Ok"_s);
    alert->show();
}

void showAlertLater(const Owner &owner, const QString &title, const QString &message) {
    mainQueue().async(owner, [title, message] { showAlert(title, message); });
}

} // namespace

KVQDebugUserDataMigrationCollectionViewCell::KVQDebugUserDataMigrationCollectionViewCell()
    : KVQDebugCell(u"User Data Migration"_s) {
    detailLabel()->setText(u"Exports the user data, deletes it and imports it back."_s);
    Button *button = actionButton(u"Test Migration"_s);
    button->setObjectName(u"testUserMigrationButton"_s);
    button->tapped.connect(this, [this] { testUserMigration(); });
    setControls({button});
}

void KVQDebugUserDataMigrationCollectionViewCell::testUserMigration() {
    const auto alert = lf_alertWithTitle({}, QuillhavenStrings::DebugMenuDataExport());
    // Continue destroys data, so it is no cancel button: Escape must not run it.
    alert->addCancelButton(QuillhavenStrings::CancelButtonTitle());
    alert->addButton(QuillhavenStrings::ContinueButtonTitle(), [owner = Owner(this)] {
        const Event::Ptr event = Event::selectedEvent();
        if (!event)
            return;
        const auto migrate = [owner, event](Job done) {
            globalQueue().async([owner, event, done] {
                if (const MaybeError error = migrateUserData(*event))
                    showAlertLater(owner, u"No worky"_s, error->localizedDescription());
                if (done)
                    mainQueue().async(done);
            });
        };
        // A sync that replaced the database meanwhile would discard the exported rows before they are back.
        const auto manager = port<BackgroundManagers>().eventBackgroundManager();
        if (!manager)
            return migrate({});
        const bool wasRunning = manager->isRunning();
        manager->holdRuns();
        manager->stopProcessing([manager, wasRunning, migrate] {
            migrate([manager, wasRunning] {
                manager->releaseRuns();
                if (wasRunning)
                    manager->startProcessing();
            });
        });
    });
    lf_enqueue(alert);
}

MaybeError KVQDebugUserDataMigrationCollectionViewCell::migrateUserData(const Event &event) {
    if (const MaybeError error = KVQMigrationManger::saveUserData(false)) {
        logError("The user data could not be exported, and so stays as it is: %@", error);
        return error;
    }
    event.deleteEventDatabaseUserData();
    if (!KVQMigrationManger::restoreUserData(false)) {
        logError("Some of the user data could not be written back; it is kept at %@ for another try",
                 KVQMigrationManger::carryOverPath());
        return fileError(EIO, KVQMigrationManger::carryOverPath());
    }
    return {};
}

KVQDebugCrashCell::KVQDebugCrashCell() : KVQDebugCell(u"Test Crash"_s) {
    detailLabel()->setText(u"Ends the app at once, and leaves a crash report."_s);
    Button *button = Button::filled(u"Crash"_s, style::kDestructive);
    button->setObjectName(u"crashButton"_s);
    button->tapped.connect(this, [this] { crashButtonTapped(); });
    setControls({button});
}

void KVQDebugCrashCell::crashButtonTapped() {
    LFCrashReporter::raiseTestException();
}

KVQDebugLoginTimeoutCell::KVQDebugLoginTimeoutCell()
    : KVQDebugCell(u"Login Timeout"_s), m_loginTimeoutText(new TextField(u"Seconds"_s)) {
    detailLabel()->setText(u"Signs the user out after this many idle seconds; 0 never does."_s);
    m_loginTimeoutText->setObjectName(u"loginTimeoutText"_s);
    m_loginTimeoutText->setMinimumWidth(160);
    if (const Event::Ptr event = Event::selectedEvent())
        m_loginTimeoutText->setText(QString::number(event->loginTimeout.value_or(0)));
    else
        m_loginTimeoutText->setText(u"Go to an event to use this feature"_s);
    Button *button = actionButton(u"Do it"_s);
    button->setObjectName(u"doItButton"_s);
    button->tapped.connect(this, [this] { doItButtonTapped(); });
    m_loginTimeoutText->submitted.connect(this, [this] { doItButtonTapped(); });
    setControls({m_loginTimeoutText, button});
}

std::optional<qint64> KVQDebugLoginTimeoutCell::timeoutFromText(const QString &text) {
    // Like a number's reading of its text: what a leading number says, and zero for none.
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    const double seconds = std::strtod(bytes.constData(), nullptr);
    // Beyond this the whole seconds no longer fit.
    constexpr double kLimit = 9.2e18;
    if (errno == ERANGE || !std::isfinite(seconds) || std::abs(seconds) >= kLimit)
        return std::nullopt;
    return qint64(seconds);
}

void KVQDebugLoginTimeoutCell::doItButtonTapped() {
    const Event::Ptr selected = Event::selectedEvent();
    const QString text = m_loginTimeoutText->text();
    if (!selected || text.trimmed().isEmpty())
        return showAlert(u"No worky"_s, u"You need to be in an event to set the timeout"_s);
    const std::optional<qint64> timeout = timeoutFromText(text);
    if (!timeout)
        return showAlert(u"No worky"_s, formatText("%@ is too many seconds for a timeout", text));

    // The stored event is changed on a worker, and the open one once that has worked.
    globalQueue().async([owner = Owner(this), selected, timeout = *timeout] {
        const Event::Ptr stored = Event::findInDatabaseQueue(applicationDatabaseQueue(), selected->oid);
        MaybeError error;
        if (stored)
            stored->loginTimeout = timeout;
        if (!stored || !stored->saveInDatabaseQueue(applicationDatabaseQueue(), &error)) {
            logError("Could not save the login timeout: %@", error);
            return showAlertLater(owner, u"No worky"_s,
                                  error ? error->localizedDescription() : u"The event could not be saved"_s);
        }
        LFPostSyncOperation::sharedInstance().resetField(u"loginTimeout"_s, timeout, selected->oid.value_or(QString()),
                                                         u"eventUpdated"_s);
        mainQueue().async(owner, [selected, timeout] {
            selected->loginTimeout = timeout;
            showAlert(u"Timeout Set"_s, u"The inactivity Login Timeout has been set for this event"_s);
        });
    });
}

KVQDebugPerfProfileCell::KVQDebugPerfProfileCell() : KVQDebugCell(u"Performance Profile"_s) {
    detailLabel()->setText(u"Writes the profiler's measurements to Documents/Profiler."_s);
    Button *button = actionButton(u"Write Out JSON"_s);
    button->setObjectName(u"writeOutPerformanceJSONButton"_s);
    button->tapped.connect(this, [this] { writeOutPerformanceJSONTapped(); });
    setControls({button});
}

void KVQDebugPerfProfileCell::writeOutPerformanceJSONTapped() {
    globalQueue().async(KVQCalabashBackdoors::saveProfilerJSONResults);
}

KVQDebugMockDataCell::KVQDebugMockDataCell() : KVQDebugCell(u"Mock Data"_s) {
    detailLabel()->setText(u"Adds made-up records to the open event."_s);
    const std::pair<QString, void (KVQDebugMockDataCell::*)()> actions[] = {
        {u"Generate Leads"_s, &KVQDebugMockDataCell::generateLeadsTapped},
        {u"1,000 Sessions a Day"_s, &KVQDebugMockDataCell::generate3000Activities},
        {u"3,000 Sessions a Day"_s, &KVQDebugMockDataCell::generate15000Activities},
        {u"5,000 Attendees"_s, &KVQDebugMockDataCell::generate5000Attendees}};
    for (const auto &[title, action] : actions) {
        Button *button = Button::outlined(title, style::kTint);
        button->setObjectName(title);
        button->tapped.connect(this, [this, action = action] { (this->*action)(); });
        m_buttons.append(button);
    }
    setControlRows({row({m_buttons[0], m_buttons[1]}).spacing(10).toWidget(),
                    row({m_buttons[2], m_buttons[3]}).spacing(10).toWidget()});
}

void KVQDebugMockDataCell::generateLeadsTapped() {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = event ? event->user() : nullptr;
    const QStringList urls =
        user && event->oid ? KVQLeadGatheringManager::submitUrlsForUser(*user, *event->oid) : QStringList();
    if (urls.isEmpty()) {
        const auto alert = lf_alertWithTitle(u"Not logged in"_s, u"You must log in to an event to Generate Leads"_s);
        alert->addButton(u"Oh"_s);
        return lf_enqueue(alert);
    }
    KVQLeadGatheringManager::leadQueue().async([url = urls.first()] {
        QList<std::shared_ptr<StoredObject>> leads;
        for (int index = 0; index < 1000; ++index) {
            auto lead = std::make_shared<Lead>();
            // The lead service takes no lead without an oid, which the scanner gives each lead too.
            lead->oid = KVQOidGenerator::generateOidString();
            lead->rawData = formatText("random result %i", index);
            lead->scannedAt = Clock::now();
            lead->submitUrl = url;
            leads.append(std::move(lead));
        }
        KVQCoreDataErrorReporting(u"generateLeadsTapped"_s, Lead::store().save(leads));
        globalQueue().async([] { std::make_shared<KVQLeadGatheringManager>()->uploadLeads(); });
    });
}

void KVQDebugMockDataCell::generateActivities(int perDay) {
    generate([perDay](const Event &event) { KVQDebugMockData::generateActivities(event, perDay); });
}

void KVQDebugMockDataCell::generateAttendees(int count) {
    generate([count](const Event &event) { KVQDebugMockData::generateAttendees(event, count); });
}

void KVQDebugMockDataCell::generate(std::function<void(const Event &)> generator) {
    const Event::Ptr event = Event::selectedEvent();
    if (!event)
        return;
    for (Button *button : m_buttons)
        button->setEnabled(false);
    globalQueue().async([owner = Owner(this), event, generator, buttons = m_buttons] {
        generator(*event);
        mainQueue().async(owner, [buttons] {
            for (Button *button : buttons)
                button->setEnabled(true);
        });
    });
}

KVQDebugBluetoothCell::KVQDebugBluetoothCell()
    : KVQDebugCell(u"Bluetooth"_s), m_beaconStatusLabel(new Label({}, style::font(14), style::kSecondaryText)),
      m_beachSearchButton(actionButton(u"Search for Beacons"_s)), m_broadcastSwitch(new Switch(u"Broadcast"_s)),
      m_scanSwitch(new Switch(u"Scan"_s)) {
    m_beaconStatusLabel->setObjectName(u"beaconStatusLabel"_s);
    m_beachSearchButton->setObjectName(u"beachSearchButton"_s);
    m_broadcastSwitch->setObjectName(u"broadcastSwitch"_s);
    m_scanSwitch->setObjectName(u"scanSwitch"_s);
    m_beachSearchButton->tapped.connect(this, [this] { beachSearchTapped(); });
    m_broadcastSwitch->changed.connect(this, [this](bool) { broadcastToggled(); });
    m_scanSwitch->changed.connect(this, [this](bool) { scanToggled(); });
    setControlRows({m_beaconStatusLabel, row({m_beachSearchButton, stretch()}).toWidget(),
                    row({grow(new Label(u"Broadcast"_s)), m_broadcastSwitch}).toWidget(),
                    row({grow(new Label(u"Scan"_s)), m_scanSwitch}).toWidget()});
    refreshUI();
}

KVQDebugBluetoothCell::~KVQDebugBluetoothCell() = default;

KVQBluetoothManager &KVQDebugBluetoothCell::bluetoothManager() {
    if (!m_bluetoothManager)
        m_bluetoothManager = std::make_unique<KVQBluetoothManager>();
    return *m_bluetoothManager;
}

void KVQDebugBluetoothCell::refreshUI() {
    const KVQBeaconTriggersManager *beacons = KVQBeaconTriggersManager::sharedInstance();
    const bool isSearching = beacons && beacons->isSearching();
    m_beaconStatusLabel->setText(
        formatText("Beacon Search Status: %@", isSearching ? u"Searching"_s : u"Not Searching"_s));
    m_beachSearchButton->setEnabled(!isSearching);
    // The switches show what the radio does, which is not always what was asked of it.
    m_broadcastSwitch->setOn(m_bluetoothManager && m_bluetoothManager->isBroadcasting(), true);
    m_scanSwitch->setOn(m_bluetoothManager && m_bluetoothManager->isScanning(), true);
}

void KVQDebugBluetoothCell::beachSearchTapped() {
    if (KVQBeaconTriggersManager *beacons = KVQBeaconTriggersManager::sharedInstance();
        beacons && !beacons->isSearching())
        beacons->startSearching();
    refreshUI();
}

void KVQDebugBluetoothCell::broadcastToggled() {
    KVQBluetoothManager &radio = bluetoothManager();
    if (radio.isBroadcasting()) {
        radio.endBroadcasting();
    } else {
        const Value::Object characteristics{
            {kSmartNetworkingBroadcastAttendeeUUIDString, QByteArray("527d36298822e874b9000004")},
            {kSmartNetworkingBroadcastEventUUIDString, QByteArray("g4IOT0chLo")}};
        radio.broadcastWithPeripheralPayload(
            {{kBTDeviceNameKey, u"SmartNetworkService"_s},
             {kBTDeviceServicesKey, Value::Object{{kSmartNetworkingBroadcastUUIDString, characteristics}}}});
    }
    refreshUI();
}

void KVQDebugBluetoothCell::scanToggled() {
    /// Logs, on the radio's worker, what each scan interval found.
    struct Discoveries final : KVQBluetoothManagerDelegate {
        void bluetoothManager(KVQBluetoothManager &, const Value::Array &devices) override {
            bluetoothManagerDidDiscoverDevices(devices);
        }
    };
    KVQBluetoothManager &radio = bluetoothManager();
    if (radio.isScanning()) {
        radio.stopScanning();
    } else {
        const Value::Array characteristics{kSmartNetworkingBroadcastAttendeeUUIDString,
                                           kSmartNetworkingBroadcastEventUUIDString};
        radio.scanForPeripheralsMatching({{kSmartNetworkingBroadcastUUIDString, characteristics}});
        if (!m_discoveries)
            m_discoveries = std::make_shared<Discoveries>();
        radio.setDelegate(m_discoveries);
    }
    refreshUI();
}

void KVQDebugBluetoothCell::bluetoothManagerDidDiscoverDevices(const Value::Array &devices) {
    for (const Value &device : devices) {
        const Value service = device[kBTDeviceServicesKey][kSmartNetworkingBroadcastUUIDString];
        const auto text = [&](const QString &characteristic) {
            return QString::fromUtf8(service[characteristic].asBytes().value_or(QByteArray()));
        };
        logInfo("Discovered Peripherals!!! Heck Yeah");
        logInfo("Attendee OID: %@", text(kSmartNetworkingBroadcastAttendeeUUIDString));
        logInfo("Event OID: %@", text(kSmartNetworkingBroadcastEventUUIDString));
    }
}

KVQDebugGameCollectionViewCell::KVQDebugGameCollectionViewCell() : KVQDebugCell(u"Game"_s) {
    detailLabel()->setText(u"Clears the player's points and achievements, here and on the game service."_s);
    Button *button = actionButton(u"Reset Player"_s);
    button->setObjectName(u"resetPlayerButton"_s);
    button->tapped.connect(this, [this] { resetPlayerButtonPressed(); });
    setControls({button});
}

void KVQDebugGameCollectionViewCell::resetPlayerButtonPressed() {
    const auto store = KVQEventContextStore::current();
    const auto game = store ? store->gameDatasource() : nullptr;
    if (!game)
        return;
    game->resetCurrentPlayer([](bool success) {
        lf_enqueueAlertWithTitle(u"Hi!"_s,
                                 success ? u"Yay!  Player was reset."_s
                                         : u"Ooops something bad happened and player wasn't reset."_s,
                                 u"Ok"_s);
    });
}

} // namespace qh
