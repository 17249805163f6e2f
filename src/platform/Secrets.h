#pragma once

#include <QString>

namespace qh {

/// `text` with every token, sign-in code, secret, messaging key and password in it replaced by "***". It knows them as
/// query values (also of a URL escaped inside another), as fields of a dictionary, and in a URL's credentials. The log
/// passes every message through this; other records of URLs must call it themselves.
QString maskSecrets(const QString &text);

} // namespace qh
