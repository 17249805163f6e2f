/*
 * Writes archives to disk through minizip, each function opening, filling and closing its own
 * file. They differ in compression and in who supplies the size and checksum: minizip for the
 * first two, the caller's declared size for the last. A failed open ends only the function, so the
 * calling test records the failure and goes on.
 */
#include "support/platform/ZipWriter.h"

#include <QFile>

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

namespace qh::test {

void writeZip(const QString &path, const std::vector<std::pair<QString, QByteArray>> &entries) {
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto &[name, content] : entries) {
        // Method 0 stores the bytes as they are, so the content can be found verbatim in the file.
        zipOpenNewFileInZip(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0);
        zipWriteInFileInZip(zip, content.constData(), unsigned(content.size()));
        zipCloseFileInZip(zip);
    }
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

void writeZipOfZeros(const QString &path, const QString &name, qint64 size) {
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    // The last argument turns on zip64, which an entry of 4 GiB or more needs.
    zipOpenNewFileInZip64(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                          Z_BEST_SPEED, 1);
    const QByteArray zeros(1 << 20, '\0');
    // One block of 1 MiB is reused, and the last write is cut to fit: a size of 1,572,864 writes
    // 1,048,576 and then 524,288 bytes.
    for (qint64 written = 0; written < size; written += zeros.size())
        zipWriteInFileInZip(zip, zeros.constData(), unsigned(std::min<qint64>(zeros.size(), size - written)));
    zipCloseFileInZip(zip);
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

void writeZipDeclaring(const QString &path, const QString &name, const QByteArray &content, quint64 declaredSize) {
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    // The first closing 1 selects raw mode, in which minizip computes neither size nor checksum
    // and takes both at the close.
    zipOpenNewFileInZip2_64(zip, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1, 1);
    zipWriteInFileInZip(zip, content.constData(), unsigned(content.size()));
    // The checksum is that of the real content, so a false size is the only thing wrong with the
    // entry.
    const auto crc = crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size()));
    EXPECT_EQ(zipCloseFileInZipRaw64(zip, declaredSize, crc), ZIP_OK);
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

} // namespace qh::test
