#include "platform/Home.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <mutex>

namespace qh {
namespace {

struct HomeState {
    std::mutex mutex;
    MaybeText path;
};

HomeState &state() {
    static auto &instance = *new HomeState;
    return instance;
}

QString folderInHome(const QString &relativePath) {
    const QString path = Home::path() + u'/' + relativePath;
    if (!QFile::exists(path))
        QDir().mkpath(path);
    return path;
}

} // namespace

void Home::setPath(const QString &path) {
    const std::scoped_lock lock(state().mutex);
    state().path = QDir::cleanPath(QDir(path).absolutePath());
}

QString Home::path() {
    const std::scoped_lock lock(state().mutex);
    MaybeText &path = state().path;
    if (!path)
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/quillhaven"_s;
    if (!QFile::exists(*path) && QDir().mkpath(*path))
        QFile::setPermissions(*path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return *path;
}

QString Home::temporaryFolder() {
    return folderInHome(u"tmp"_s);
}

QString Home::documentsFolder() {
    return folderInHome(u"Documents"_s);
}

QString Home::albumFolder() {
    return documentsFolder() + u"/Photos"_s;
}

QString Home::libraryFolder() {
    return folderInHome(u"Library"_s);
}

QString Home::cachesFolder() {
    return folderInHome(u"Library/Caches"_s);
}

QString Home::privateDocumentsFolder() {
    return folderInHome(u"Library/Private Documents"_s);
}

} // namespace qh
