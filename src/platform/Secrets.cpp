/*
 * Runs a fixed list of patterns over a text one after another, each on the result of the one
 * before, and puts "***" where a secret stood.
 */
#include "platform/Secrets.h"

#include "platform/Text.h"

#include <QRegularExpression>

#include <array>

namespace qh {

QString maskSecrets(const QString &text) {
    // The first group of each pattern stays; the rest of the match is the secret.
    static const auto *patterns = [] {
        // The group captures nothing, so \1 stays the whole prefix in each pattern that includes
        // these names.
        const QString name =
            uR"((?:\w*_token|\w*_secret|short_code|password|secret|auth_key|auth|publish_key|subscribe_key))"_s;
        return new std::array{
            QRegularExpression(uR"(((?:[?&#]code|\b%1)=)[^&#\s"')]+)"_s.arg(name)),
            QRegularExpression(u"((?:%3[Ff]|%26)(?:code|"_s + name + uR"()%3[Dd])(?:(?!%26)[^&#\s"')])+)"_s),
            QRegularExpression(uR"((\b%1"?\s*(?::| =)\s*"?)[^",;}\s]+)"_s.arg(name)),
            QRegularExpression(uR"((://[^/\s]+/[^/\s]+/confirm/)[^/?#\s"')]+)"_s),
            QRegularExpression(uR"((://[^/:@\s]*:)[^/@\s]+(?=@))"_s),
        };
    }();

    QString masked = text;
    // "?code=abc&x=1" becomes "?code=***&x=1"; a bare "code=5" after a blank stays as it is.
    for (const QRegularExpression &pattern : *patterns)
        masked.replace(pattern, u"\\1***"_s);
    return masked;
}

} // namespace qh
