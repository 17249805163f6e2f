/*
 * Reads the app's oid from the settings and its URL scheme from the bundle's Info.plist.
 */
#include "model/event/AppIdentity.h"

#include "model/event/KVQSettingsHelper.h"
#include "platform/Bundle.h"
#include "platform/Log.h"

namespace qh {

MaybeText appOid() {
    return KVQSettingsHelper::settingValueForName(u"appOid"_s, SettingsType::App);
}

MaybeText appUrlScheme() {
    const Value::Array types = Bundle::infoValue(u"CFBundleURLTypes"_s).toArray();
    // Missing entries are logged and give null instead of a bare "://".
    if (types.isEmpty()) {
        logError("Unable to load CFBundleURLTypes from Info.plist");
        return {};
    }
    const QStringList schemes = types.first()[u"CFBundleURLSchemes"_s].toTextList();
    if (schemes.isEmpty()) {
        logError("Unable to load CFBundleURLSchemes from Info.plist");
        return {};
    }
    return schemes.first().toLower() + u"://"_s;
}

} // namespace qh
