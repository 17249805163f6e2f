#include "platform/Device.h"

#include "platform/Text.h"
#include "platform/UserDefaults.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QUuid>

#include <array>
#include <mutex>

namespace qh {
namespace {

std::mutex profileMutex;
DeviceProfile currentProfile;

QSize portraitSize(ScreenClass screenClass) {
    switch (screenClass) {
    case ScreenClass::Phone35Inch:
        return {320, 480};
    case ScreenClass::Phone4Inch:
        return {320, 568};
    case ScreenClass::Phone47Inch:
        return {375, 667};
    case ScreenClass::Phone55Inch:
        return {414, 736};
    case ScreenClass::Tablet:
        break;
    }
    return {768, 1024};
}

QString storedIdentity(const QString &key, QString (*make)()) {
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    if (const auto stored = userDefaults().text(key))
        return *stored;
    const QString made = make();
    userDefaults().set(key, made);
    return made;
}

} // namespace

DeviceProfile Device::profile() {
    const std::scoped_lock lock(profileMutex);
    return currentProfile;
}

void Device::setProfile(const DeviceProfile &profile) {
    const std::scoped_lock lock(profileMutex);
    currentProfile = profile;
}

void Device::setOrientation(Orientation orientation) {
    const std::scoped_lock lock(profileMutex);
    currentProfile.orientation = orientation;
}

QSize Device::screenSize() {
    const DeviceProfile device = profile();
    const QSize size = portraitSize(device.screenClass);
    return device.orientation == Orientation::Landscape ? size.transposed() : size;
}

QString Device::model() {
    return isTablet() ? u"Tablet"_s : u"Phone"_s;
}

QString Device::systemVersion() {
    return QSysInfo::productVersion();
}

QString Device::preferredLanguage() {
    const QLocale locale = QLocale::system();
    return locale.language() == QLocale::C ? u"en"_s : locale.uiLanguages().value(0, u"en"_s);
}

QString Device::vendorId() {
    return storedIdentity(u"deviceVendorId"_s,
                          [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); });
}

QString Device::pushToken() {
    return storedIdentity(u"devicePushToken"_s, [] {
        std::array<quint32, 8> words{};
        QRandomGenerator::system()->generate(words.begin(), words.end());
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words.data()), sizeof words).toHex());
    });
}

} // namespace qh
