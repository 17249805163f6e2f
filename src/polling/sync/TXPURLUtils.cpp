#include "polling/sync/TXPURLUtils.h"

#include "platform/http/Origin.h"

#include <QUrl>

#include <mutex>

namespace qh {

namespace {

struct BasePath {
    std::mutex mutex;
    QString path = u"http://localhost:8006/polling/v1/"_s;
};

BasePath &base() {
    static auto &state = *new BasePath;
    return state;
}

} // namespace

QString TXPURLUtils::basePath() {
    const std::scoped_lock lock(base().mutex);
    return base().path;
}

void TXPURLUtils::setBasePath(const QString &path) {
    const std::scoped_lock lock(base().mutex);
    base().path = path.endsWith(u'/') ? path : path + u'/';
}

QString TXPURLUtils::rootPath() {
    const QUrl url(basePath());
    QString root = url.scheme() + u"://"_s + url.host();
    if (url.port() != -1)
        root += u':' + QString::number(url.port());
    return root;
}

QString TXPURLUtils::string(const QString &text, const QString &component) {
    if (text.endsWith(u'/') && component.startsWith(u'/'))
        return text + component.mid(1);
    return text + component;
}

QString TXPURLUtils::URLWithPath(const QString &relativePath) {
    QString path = relativePath;
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return basePath() + path;
}

QString TXPURLUtils::imageURLWithPath(const QString &reference) {
    if (reference.startsWith(u"http"_s))
        return reference;
    return rootPath() + (reference.startsWith(u'/') ? QString() : u"/"_s) + reference;
}

HttpRequest TXPURLUtils::requestWithURL(const QString &url, const MaybeText &rat) {
    HttpRequest request;
    request.url = url;
    request.timeout = 20s;
    if (rat)
        request.headers.set(u"Authorization"_s, u"BEARER "_s + *rat);
    return request;
}

bool TXPURLUtils::isServiceOrigin(const QString &url) {
    return isSameOrigin(QUrl(url), QUrl(basePath()));
}

} // namespace qh
