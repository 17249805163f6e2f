/*
 * Finds the module's resource folder and translates its English texts, which also serve as lookup
 * keys, for messages and errors.
 */
#include "polling/TXPTexts.h"

#include "platform/Bundle.h"
#include "platform/Files.h"
#include "polling/model/TXPJson.h"

#include <QHash>

namespace qh {

MaybeText txpResourceBundle() {
    return Bundle::resourcePath(u"TXPResourceBundle.bundle"_s);
}

QString txpLocalized(const QString &english) {
    // Built once, on the first call. If the folder or file is missing or unreadable, the table
    // stays empty and texts remain English for the rest of the process.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> texts;
        const MaybeText bundle = txpResourceBundle();
        const std::optional<QByteArray> file = bundle ? readFile(*bundle + u"/Polling.strings"_s) : std::nullopt;
        const std::optional<TXPJson> json = file ? parseJson(*file) : std::nullopt;
        if (json && json->is_object()) {
            for (const auto &[key, value] : json->items()) {
                // An empty translation is skipped, so the English text shows instead of a blank.
                if (const MaybeText text = textOf(value); text && !text->isEmpty())
                    texts.insert(QString::fromStdString(key), *text);
            }
        }
        return texts;
    }();
    return table.value(english, english);
}

Error txpError(const QString &domain, int code, const QString &english, const Value::Object &userInfo) {
    return {domain, code, txpLocalized(english), userInfo};
}

} // namespace qh
