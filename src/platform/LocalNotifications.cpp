#include "platform/LocalNotifications.h"

#include "platform/ApplicationState.h"
#include "platform/Bundle.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>

namespace qh {

namespace {

/// Timers stand still while the machine sleeps and ignore a changed date, so none is trusted for longer than this.
constexpr Seconds kLongestWait = 60s;

const QString kOpenAction = u"default"_s;

Value storedForm(const LocalNotification &notification) {
    return Value::Object{{u"fireDate"_s, notification.fireDate.toMSecsSinceEpoch()},
                         {u"alertBody"_s, notification.alertBody},
                         {u"alertAction"_s, notification.alertAction},
                         {u"userInfo"_s, notification.userInfo}};
}

std::optional<LocalNotification> fromStoredForm(const Value &stored) {
    const auto fireDate = stored[u"fireDate"_s].asInteger();
    if (!fireDate)
        return {};
    return LocalNotification{QDateTime::fromMSecsSinceEpoch(*fireDate, Qt::UTC), stored[u"alertBody"_s].toText(),
                             stored[u"alertAction"_s].toText(), stored[u"userInfo"_s].toObject()};
}

/// The program reads backslash escapes in a body, and the desktop reads markup.
QString literalBody(const QString &text) {
    return text.toHtmlEscaped().replace(u'\\', u"\\\\"_s);
}

} // namespace

void NotifySendNotifier::show(const LocalNotification &notification, Job opened, Job failed) {
    const QString appName = Bundle::infoText(u"CFBundleDisplayName"_s).value_or(QString());

    // With an action the program stays until the notification is gone, and prints the action if it was chosen.
    auto *process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, [=](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status != QProcess::NormalExit)
            return;
        if (exitCode != 0)
            failed();
        else if (QString::fromUtf8(process->readAllStandardOutput()).trimmed() == kOpenAction)
            opened();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [=](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        failed();
    });
    process->start(u"notify-send"_s,
                   {u"--app-name="_s + appName, u"--action=%1=%2"_s.arg(kOpenAction, notification.alertAction), u"--"_s,
                    appName, literalBody(notification.alertBody)});
}

QList<LocalNotification> LocalNotificationStore::scheduledLocalNotifications() const {
    const std::scoped_lock lock(m_mutex);
    loadIfHomeChanged();
    return m_scheduled;
}

void LocalNotificationStore::replace(const Filter &filter, const QList<LocalNotification> &replacements) {
    const std::scoped_lock lock(m_mutex);
    loadIfHomeChanged();

    QList<LocalNotification> changed = m_scheduled;
    if (filter)
        changed.removeIf(filter);
    changed.append(replacements);
    std::ranges::stable_sort(changed, std::less(), &LocalNotification::fireDate);
    if (changed == m_scheduled)
        return;

    m_scheduled = std::move(changed);
    save();
    armTimer();
}

void LocalNotificationStore::startDelivering() {
    const std::scoped_lock lock(m_mutex);
    loadIfHomeChanged();
    m_isDelivering = true;
    armTimer();
}

void LocalNotificationStore::loadIfHomeChanged() const {
    const QString path = Home::libraryFolder() + u"/LocalNotifications.plist"_s;
    if (path == m_path)
        return;

    m_path = path;
    m_scheduled.clear();
    for (const Value &stored : readPropertyList(path).value_or(Value()).toArray()) {
        if (const auto notification = fromStoredForm(stored))
            m_scheduled.append(*notification);
    }
}

void LocalNotificationStore::save() const {
    Value::Array stored;
    for (const LocalNotification &notification : std::as_const(m_scheduled))
        stored.append(storedForm(notification));
    if (const MaybeError error = writePropertyList(m_path, stored))
        logError("Could not store the local notifications: %@", error);
}

void LocalNotificationStore::armTimer() {
    if (!m_isDelivering || m_scheduled.isEmpty()) {
        m_timer.stop();
        return;
    }
    const Seconds wait = timeBetween(Clock::now(), m_scheduled.first().fireDate);
    m_timer.start(std::clamp(wait, Seconds::zero(), kLongestWait), [this] { fireDue(); });
}

void LocalNotificationStore::fireDue() {
    while (const auto notification = takeDue())
        deliver(*notification);

    const std::scoped_lock lock(m_mutex);
    armTimer();
}

std::optional<LocalNotification> LocalNotificationStore::takeDue() {
    const std::scoped_lock lock(m_mutex);
    if (m_scheduled.isEmpty() || m_scheduled.first().fireDate > Clock::now())
        return {};
    LocalNotification notification = m_scheduled.takeFirst();
    save();
    return notification;
}

void LocalNotificationStore::deliver(const LocalNotification &notification) {
    const Job handToApp = guarded(m_lifetime, [this, notification] { received.notify(notification); });
    if (applicationIsActive()) {
        handToApp();
        return;
    }
    // On a desktop without notifications it waits in the app, rather than being lost.
    port<DesktopNotifier>().show(notification, handToApp, handToApp);
}

LocalNotificationStore &localNotifications() {
    static auto &store = *new LocalNotificationStore;
    return store;
}

} // namespace qh
