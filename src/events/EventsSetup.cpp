/*
 * Connects abstract ports to the event code that does the work, so that callers can depend on the
 * interfaces alone. One adapter covers contacts, closing, processes and reminders, and another
 * covers the version check. Neither holds state; each call is forwarded to the current event or to
 * a helper. installEventServices registers them and has to run before these ports are used.
 */
#include "events/EventsSetup.h"

#include "database/LFUserAggregateDataObject.h"
#include "events/launch/EventShell.h"
#include "events/launch/KVQEventContextStore.h"
#include "events/launch/KVQEventLaunchManager.h"
#include "events/services/KVQReminderManager.h"
#include "events/services/LFVersionCheckerHelper.h"
#include "platform/Port.h"
#include "sync/contacts/KVQContactSyncOperation.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "sync/operations/KVQReminderSyncOperation.h"
#include "sync/operations/LFVersionSupportCheckOperation.h"

namespace qh {

namespace {

// Registered once for each of its five interfaces. With no fields of its own, it does not matter
// to callers which registration they reach.
struct OpenEvent final : ContactHelperSource, EventClosing, ProcessRunner, ReminderRemover, ReminderScheduler {
    std::shared_ptr<KVQContactSharingHelper> contactHelper() override {
        const auto store = KVQEventContextStore::current();
        // Without a current event context there is no helper, so callers must expect null.
        return store ? store->contactHelper() : nullptr;
    }

    bool isClosingEvent() override { return KVQEventLaunchManager::sharedInstance().isCurrentlyClosingAnEvent(); }

    void runProcess(const QString &identifier) override { runEventProcess(identifier); }

    void deleteReminder(Reminder &reminder, KVQDatabase &db) override {
        KVQReminderManager().deleteReminder(reminder, db);
    }

    void syncLocalNotificationsWithReminders(std::function<void(qsizetype)> completion) override {
        // The completion runs before this method returns, with the count from the reminder
        // manager. It must not be empty, since calling an empty std::function throws.
        completion(KVQReminderManager().syncLocalNotificationsWithReminders());
    }
};

struct CheckedVersion final : VersionSupport {
    void loadVersionSupportInfo(std::function<void(const VersionVerdict &)> completion) override {
        // Translates the helper's info into a verdict that the caller can use without knowing the
        // alert type. The completion is copied into the callback, so it lives as long as the check
        // needs it.
        LFVersionCheckerHelper::loadVersionSupportInfo([completion](const LFVersionSupportInfo &info) {
            VersionVerdict verdict{info.supportLevel(), {}};
            // showAlert stays unset when there is nothing to show, so it has to be tested before
            // it is called. The alert is captured by copy because info is only a reference for the
            // length of the callback.
            if (const auto alert = info.versionSupportAlertView())
                verdict.showAlert = [alert](Job dismissed) { port<AlertPresenter>().presentAlert(*alert, dismissed); };
            completion(verdict);
        });
    }

    bool checkIfNoticeAlertWasShown() override { return LFVersionCheckerHelper::checkIfNoticeAlertWasShown(); }
    void setNoticeAlertWasShown() override { LFVersionCheckerHelper::setNoticeAlertWasShown(true); }
    // The shell is looked up at the moment of the call, so it need not be installed yet when
    // installEventServices runs.
    void lockdownApplication() override { port<EventShell>().lockdownApplication(); }
};

} // namespace

// Each interface needs its own line, because a port is found by its interface type; an interface
// added to OpenEvent must be registered here as well.
void installEventServices() {
    installPort<ContactHelperSource, OpenEvent>();
    installPort<EventClosing, OpenEvent>();
    installPort<ProcessRunner, OpenEvent>();
    installPort<ReminderRemover, OpenEvent>();
    installPort<ReminderScheduler, OpenEvent>();
    installPort<VersionSupport, CheckedVersion>();
}

} // namespace qh
