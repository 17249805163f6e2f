#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace qh::test {

/// Writes an archive of (name, content) entries, unchecked and uncompressed, so that tests can damage it.
void writeZip(const QString &path, const std::vector<std::pair<QString, QByteArray>> &entries);

} // namespace qh::test
