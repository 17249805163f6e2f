#pragma once

#include "database/stores/ObjectStore.h"

#include <QImage>

namespace qh {

/// The user's own badge for one event, kept so that it can be shown offline.
class Badge : public Entity<Badge, StoredObject> {
public:
    static const EntityClass &entityClass();
    static ObjectStore &store();
    static Ptr fetchBadgeForEventOid(const QString &eventOid, const QString &userOid);
    static List fetchBadgesForEventOid(const QString &eventOid);

    /// Takes the server's "details" and "qrcode". A new QR address drops the image, so that it is fetched again.
    /// Answers whether anything changed.
    bool updateWithJsonDictionary(const Value &json);

    /// Null until it is downloaded.
    QImage qrCodeImage() const;
    void setQrCodeImage(const QImage &image);

    MaybeText userOid;
    MaybeText eventOid;
    MaybeText name;
    MaybeText jobTitle;
    MaybeText organizationName;
    MaybeText qrCodeUrl;

private:
    std::optional<QByteArray> m_qrCodePng;
};

} // namespace qh
