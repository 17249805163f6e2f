#include "database/KVQOidGenerator.h"

#include <QRegularExpression>
#include <QUuid>

namespace qh {

QString KVQOidGenerator::generateOidString() {
    constexpr char alphabet[] = "bcdefghjklmnpqrstvwxyz1234567890";
    const QByteArray bytes = QUuid::createUuid().toRfc4122();
    QString oid;
    for (const int position : {0, 2, 4, 6, 7, 8, 9, 10, 12, 14})
        oid.append(QLatin1Char(alphabet[bytes[position] & 31]));
    return oid;
}

bool KVQOidGenerator::stringIsLikelyOid(const QString &text) {
    static const QRegularExpression oid(R"(\A(?=.*[a-zA-Z])(?=.*[0-9])[a-zA-Z0-9]{10}\z)");
    return oid.match(text).hasMatch();
}

} // namespace qh
