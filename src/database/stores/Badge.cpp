/*
 * Maps a badge to the "badges" table of its own object store, finds badges by event and user, and
 * merges the server's JSON into one. The update and the image setter change only the object in
 * memory, so a caller has to save it through the store for the change to last. The picture is held
 * as PNG bytes that belong to the current QR address: update first, then set the picture for the
 * new address.
 */
#include "database/stores/Badge.h"

#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"

#include <QBuffer>

namespace qh {

const EntityClass &Badge::entityClass() {
    using namespace mapping;
    // Built once and kept at one address, by which the object store remembers the classes whose
    // tables it has prepared.
    static const auto description =
        describe<Badge>("badges",
                        {
                            plain("userOid", "user_oid", &Badge::userOid),
                            plain("eventOid", "event_oid", &Badge::eventOid),
                            plain("name", "name", &Badge::name),
                            plain("jobTitle", "job_title", &Badge::jobTitle),
                            plain("organizationName", "organization_name", &Badge::organizationName),
                            plain("qrCodeUrl", "qr_code_url", &Badge::qrCodeUrl),
                            plain("qrCodeImage", "qr_code_image", &Badge::m_qrCodePng),
                        },
                        {.dbUniqueFields = QStringList{"eventOid", "userOid"}});
    return description;
}

ObjectStore &Badge::store() {
    // The dereference holds because `openStore` knows this name.
    return *KVQCoreDataManager::storeForConfiguration(kKVQCoreDataConfigurationBadges);
}

Badge::Ptr Badge::fetchBadgeForEventOid(const QString &eventOid, const QString &userOid) {
    // With no match, `value(0)` of the empty list is a null pointer.
    return store().fetchItems<Badge>({{"eventOid", eventOid}, {"userOid", userOid}}).value(0);
}

Badge::List Badge::fetchBadgesForEventOid(const QString &eventOid) {
    return store().fetchItems<Badge>({{"eventOid", eventOid}});
}

bool Badge::updateWithJsonDictionary(const Value &json) {
    // Stores the new text and compares it with the old: "Ann" over "Ann" answers false, "Ann" over
    // "Bob" true.
    const auto take = [](MaybeText &property, const Value &value) {
        const QString text = lf_coalesceString(value);
        return std::exchange(property, text) != text;
    };
    const Value details = json["details"];
    bool didChange = take(name, details["name"]);
    // `|=` evaluates its right side whatever `didChange` holds; `||` would skip the later fields
    // after the first change.
    didChange |= take(organizationName, details["organization_name"]);
    didChange |= take(jobTitle, details["job_title"]);
    if (!take(qrCodeUrl, json["qrcode"]["url"]))
        return didChange;
    m_qrCodePng.reset();
    return true;
}

QImage Badge::qrCodeImage() const {
    return m_qrCodePng ? outside::picture(*m_qrCodePng) : QImage();
}

void Badge::setQrCodeImage(const QImage &image) {
    QBuffer png;
    // A null picture, or one that cannot be encoded, clears the bytes, so the getter answers a
    // null image again.
    m_qrCodePng = !image.isNull() && image.save(&png, "PNG") ? std::optional(png.data()) : std::nullopt;
}

} // namespace qh
