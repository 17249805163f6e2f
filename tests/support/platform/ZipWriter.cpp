#include "support/platform/ZipWriter.h"

#include <QFile>

#include <gtest/gtest.h>
#include <minizip/zip.h>

namespace qh::test {

void writeZip(const QString &path, const std::vector<std::pair<QString, QByteArray>> &entries) {
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto &[name, content] : entries) {
        zipOpenNewFileInZip(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0);
        zipWriteInFileInZip(zip, content.constData(), unsigned(content.size()));
        zipCloseFileInZip(zip);
    }
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

} // namespace qh::test
