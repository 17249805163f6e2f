#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace qh::test {

/// Writes an archive of (name, content) entries, unchecked and uncompressed, so that tests can damage it.
void writeZip(const QString &path, const std::vector<std::pair<QString, QByteArray>> &entries);
/// Writes an archive of one deflated entry of `size` zero bytes: a small file that unpacks to a large one.
void writeZipOfZeros(const QString &path, const QString &name, qint64 size);
/// Writes an archive of one stored entry whose headers declare `declaredSize` bytes, whatever it holds.
void writeZipDeclaring(const QString &path, const QString &name, const QByteArray &content, quint64 declaredSize);

} // namespace qh::test
