#include "foundation/texts/Localization.h"

#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/PropertyList.h"

namespace qh {
namespace {

/// The table of "pt-BR" if there is one, else that of "pt".
Value loadStringsTable() {
    const QString language = Device::preferredLanguage();
    for (const QString &name : {language, language.section(u'-', 0, 0)}) {
        if (const MaybeText path = Bundle::resourcePath(u"strings/%1.plist"_s.arg(name)))
            return readPropertyList(*path).value_or(Value());
    }
    return {};
}

} // namespace

QString localizedString(const QString &key, const QString &english) {
    static const Value table = loadStringsTable();
    return table[key].asText().value_or(english.isEmpty() ? key : english);
}

} // namespace qh
