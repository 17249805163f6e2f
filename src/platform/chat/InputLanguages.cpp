/*
 * Both answers rest on one locale: the input method's, or the system's when no GUI application
 * exists to ask.
 */
#include "platform/chat/InputLanguages.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace qh {

std::optional<QLocale::Language> InputLanguages::currentLanguage() {
    const QInputMethod *method =
        qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::inputMethod() : nullptr;
    return (method ? method->locale() : QLocale::system()).language();
}

QList<QLocale::Language> InputLanguages::activeLanguages() {
    const auto current = currentLanguage();
    // The empty list serves overrides of currentLanguage() that return nothing; the version above
    // always has a value.
    return current ? QList{*current} : QList<QLocale::Language>();
}

} // namespace qh
