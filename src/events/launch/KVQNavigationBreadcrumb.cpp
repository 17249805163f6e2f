#include "events/launch/KVQNavigationBreadcrumb.h"

#include "foundation/Json.h"
#include "model/event/Event.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace qh {

namespace {

const QString kBreadcrumbOidKey = u"event_oid"_s;

} // namespace

QString KVQNavigationBreadcrumb::breadcrumbFilePath() {
    return Home::privateDocumentsFolder() + u"/breadcrumb.json"_s;
}

void KVQNavigationBreadcrumb::setBreadcrumbToEvent(const Event &event) {
    if (!event.oid)
        return;
    // Written indented, for whoever opens the file.
    const QByteArray json = QJsonDocument(QJsonObject{{kBreadcrumbOidKey, *event.oid}}).toJson(QJsonDocument::Indented);
    if (const MaybeError error = writeFileAtomically(breadcrumbFilePath(), json))
        logError("Could not write the breadcrumb: %@", error);
}

MaybeText KVQNavigationBreadcrumb::breadcrumbEventOid() {
    const auto content = readFile(breadcrumbFilePath());
    if (!content || removePath(breadcrumbFilePath()))
        return {};
    return jsonObject(*content)[kBreadcrumbOidKey].asText();
}

} // namespace qh
