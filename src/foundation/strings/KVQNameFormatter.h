#pragma once

#include "platform/Value.h"

namespace qh {

/// Renders a person's name by a pattern such as "FF LL, S", "LL, FF" or "F. LL".
///
/// F, M, L and S name the parts. A doubled letter is the whole part, a single letter its initial, and "F2" its first
/// two characters; a suffix is never shortened. Other text separates, and is written only between two parts.
class KVQNameFormatter {
public:
    explicit KVQNameFormatter(QString nameFormat = u"FF LL, S"_s) : m_nameFormat(std::move(nameFormat)) {}

    void setNameFormat(QString nameFormat) { m_nameFormat = std::move(nameFormat); }
    /// From upper-case pattern letter to the key of its part.
    void setFormatKeyMapping(QMap<QChar, QString> mapping) { m_formatKeyMapping = std::move(mapping); }

    /// By default the parts are read from "firstName", "lastName" and "suffix".
    QString nameFromObject(const Value::Object &parts) const;
    QString name(const MaybeText &firstName, const MaybeText &lastName, const MaybeText &suffix = {}) const;

private:
    QString m_nameFormat;
    QMap<QChar, QString> m_formatKeyMapping{{u'F', u"firstName"_s}, {u'L', u"lastName"_s}, {u'S', u"suffix"_s}};
};

} // namespace qh
