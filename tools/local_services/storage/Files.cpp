/*
 * Reads and writes whole files as byte strings, packs entries into a zip and hashes bytes. The zip
 * is built as a file in a scratch folder, read back through readFile and removed. Failed reads and
 * writes throw std::runtime_error.
 */
#include "storage/Files.h"

#include <QCryptographicHash>

#include <fstream>
#include <sstream>
#include <zip.h>

namespace qh::services {

std::string readFile(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("Cannot read " + path.string());
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path &path, const std::string &bytes) {
    // The bytes go to a neighbour in the same folder, so the rename swaps a complete file in and a
    // reader finds old or new content, not half of it.
    const std::filesystem::path aside = path.string() + ".new";
    if (!(std::ofstream(aside, std::ios::binary) << bytes << std::flush))
        throw std::runtime_error("Cannot write " + path.string());
    std::filesystem::rename(aside, path);
}

std::string zip(const std::map<std::string, std::string> &entries, const std::filesystem::path &scratchFolder) {
    const std::filesystem::path path = scratchFolder / "archive.zip";
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    bool written = archive != nullptr;
    // One fixed date for every entry, together with the map's name order, keeps equal entries
    // giving equal bytes.
    const zip_fileinfo info{.tmz_date = {.tm_mday = 1, .tm_year = 2020}};
    for (const auto &[name, bytes] : entries) {
        written = written &&
                  zipOpenNewFileInZip(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_BEST_SPEED) == ZIP_OK &&
                  zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
                  zipCloseFileInZip(archive) == ZIP_OK;
    }
    // Closed even after a failed entry, which releases the handle; `written` then reports the
    // failure.
    if (zipClose(archive, nullptr) != ZIP_OK || !written)
        throw std::runtime_error("Cannot write " + path.string());
    std::string bytes = readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

std::string digest(const std::string &bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes), QCryptographicHash::Md5).toHex().toStdString();
}

} // namespace qh::services
