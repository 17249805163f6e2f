/*
 * Checks and joins paths purely as text, so the disk is never consulted and a path need not exist.
 */
#include "platform/SafePath.h"

#include <QDir>

namespace qh {

bool isPlainPathComponent(const QString &name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar::Null);
}

MaybeText childPath(const QString &folder, const QString &name) {
    if (folder.isEmpty() || !isPlainPathComponent(name))
        return std::nullopt;
    return QDir::cleanPath(folder + u'/' + name);
}

MaybeText confinedPath(const QString &folder, const QString &path) {
    if (folder.isEmpty() || path.contains(QChar::Null))
        return std::nullopt;
    // The closing slash makes the prefix test compare whole components: in "/a/b", the path
    // "../bc" cleans to "/a/bc", which lacks the prefix "/a/b/".
    const QString root = QDir::cleanPath(folder) + u'/';
    const QString joined = QDir::cleanPath(root + path);
    if (!joined.startsWith(root))
        return std::nullopt;
    return joined;
}

} // namespace qh
