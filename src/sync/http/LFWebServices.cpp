/*
 * Collects what the bundle and the device say about the app, forms the identifying header fields
 * from it, and finds the selected event's sync URL. The values are read anew on each call.
 */
#include "sync/http/LFWebServices.h"

#include "model/event/Event.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/Format.h"
#include "sync/http/ServiceSettings.h"

namespace qh {
namespace {

// Spaces separate the parts of a user agent, so one inside a name would split it: "Field Guide"
// becomes "Field-Guide". An absent text stays absent.
MaybeText withoutSpaces(MaybeText text) {
    if (text)
        text->replace(u' ', u'-');
    return text;
}

} // namespace

QString LFWebServices::clientDeviceUDID() {
    return Device::vendorId();
}

MaybeText LFWebServices::clientAppName() {
    return withoutSpaces(Bundle::infoText(u"CFBundleDisplayName"_s));
}

MaybeText LFWebServices::clientAppVersion() {
    return withoutSpaces(Bundle::infoText(u"CFBundleVersion"_s));
}

QString LFWebServices::clientDeviceModel() {
    // The dereference relies on `withoutSpaces` returning a text whenever it is given one.
    return *withoutSpaces(Device::model());
}

QString LFWebServices::clientDeviceSystemVersion() {
    return *withoutSpaces(Device::systemVersion());
}

QString LFWebServices::clientUserAgent() {
    // Name "Field Guide", version 12, model "Tablet" and system 17.0 give
    // "LanternField/Field-Guide/12 Apple/Tablet/17.0". An absent name or version leaves its place
    // between the slashes empty.
    return formatText("LanternField/%@/%@ Apple/%@/%@", clientAppName().value_or(QString()),
                      clientAppVersion().value_or(QString()), clientDeviceModel(), clientDeviceSystemVersion());
}

MaybeText LFWebServices::apiReleaseVersion() {
    return Bundle::infoText(u"LF API Version"_s);
}

HttpHeaders LFWebServices::standardHeaderFields() {
    HttpHeaders headers{{kHTTPHeaderKeyUserAgent, clientUserAgent()}, {kHTTPHeaderKeyUDID, clientDeviceUDID()}};
    headers.set(kHTTPHeaderKeyLanternFieldRelease, apiReleaseVersion());
    return headers;
}

MaybeText LFWebServices::baseSyncUrl() {
    const auto event = Event::selectedEvent();
    // An event can be selected and still have no sync URL.
    if (!event || !event->syncUrl)
        return std::nullopt;
    return ServiceSettings::atServiceOrigin(*event->syncUrl);
}

} // namespace qh
