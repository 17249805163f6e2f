#include "platform/ZipArchive.h"

#include "platform/Files.h"
#include "platform/SafePath.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <minizip/unzip.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace qh {
namespace {

constexpr int kChunkSize = 1 << 16;
// What the files of a genuine archive add up to at the most: pictures hardly shrink, and a database shrinks some
// tenfold, while a crafted archive expands a thousandfold.
constexpr qint64 kMaximumExpansion = 100;
constexpr qint64 kSmallArchiveAllowance = qint64(256) << 20;
// Some nine times the tiles of a floor plan 16,384 points square, while each tiny entry of a crafted archive costs a
// file to write. Only the entries that the archive counts are unpacked, so its count is what is capped.
constexpr quint64 kMaximumEntries = 50000;
// Left free on the disk after unpacking, so that the app can still write its databases.
constexpr qint64 kFreeSpaceReserve = qint64(64) << 20;

struct Entry {
    QString path;
    bool isFolder = false;
    unz64_file_pos position{};
};

Error damaged() {
    return Error{kZipErrorDomain, kZipDamaged, u"The archive is damaged."_s};
}

/// The current entry's name and the size that it declares.
std::optional<std::pair<QString, quint64>> currentEntry(unzFile zip) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    QByteArray name(qsizetype(info.size_filename), '\0');
    if (unzGetCurrentFileInfo64(zip, nullptr, name.data(), info.size_filename, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    return std::pair{QString::fromUtf8(name.constData(), name.size()).replace(u'\\', u'/'), info.uncompressed_size};
}

/// The bytes that the volume of `folder`, or of its nearest existing parent, has free.
qint64 freeSpaceFor(const QString &folder) {
    QFileInfo existing(folder);
    while (!existing.exists() && !existing.isRoot())
        existing.setFile(existing.absolutePath());
    return QStorageInfo(existing.absoluteFilePath()).bytesAvailable();
}

MaybeError checkTotal(quint64 total, qint64 archiveSize, const QString &folder) {
    const quint64 sane = quint64(std::max(kSmallArchiveAllowance, archiveSize * kMaximumExpansion));
    if (total > sane)
        return Error{kZipErrorDomain, kZipTooLarge,
                     u"The archive would unpack to %1 bytes, far more than an archive of %2 bytes holds."_s.arg(
                         QString::number(total), QString::number(archiveSize))};
    const qint64 free = freeSpaceFor(folder);
    if (free >= 0 && total + quint64(kFreeSpaceReserve) > quint64(free))
        return Error{kZipErrorDomain, kZipTooLarge,
                     u"The archive would unpack to %1 bytes, and %2 has only %3 free."_s.arg(
                         QString::number(total), folder, QString::number(free))};
    return std::nullopt;
}

MaybeError listEntries(unzFile zip, const QString &folder, qint64 archiveSize, std::vector<Entry> &entries) {
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(zip, &info) != UNZ_OK)
        return damaged();
    if (info.number_entry > kMaximumEntries)
        return Error{kZipErrorDomain, kZipTooLarge,
                     u"The archive holds %1 entries, more than the %2 that an archive may hold."_s.arg(
                         QString::number(info.number_entry), QString::number(kMaximumEntries))};
    quint64 total = 0;
    for (ZPOS64_T index = 0; index < info.number_entry; ++index) {
        if ((index == 0 ? unzGoToFirstFile(zip) : unzGoToNextFile(zip)) != UNZ_OK)
            return damaged();
        const auto current = currentEntry(zip);
        unz64_file_pos position{};
        if (!current || unzGetFilePos64(zip, &position) != UNZ_OK)
            return damaged();
        const auto &[name, size] = *current;
        // Past this a sum could wrap; no genuine archive comes near it.
        if (size > (quint64(1) << 62) || total + size < total)
            return damaged();
        total += size;
        if (QDir::cleanPath(name) == u".")
            continue;
        const auto path = confinedPath(folder, name);
        if (!path || name.startsWith(u'/'))
            return Error{kZipErrorDomain, kZipUnsafeEntry, u"The entry \"%1\" lies outside its folder."_s.arg(name)};
        entries.push_back({*path, name.endsWith(u'/'), position});
    }
    return checkTotal(total, archiveSize, folder);
}

/// A link's entry comes out as a plain file too, so no later entry can be led out of the folder through it.
MaybeError extractFile(unzFile zip, const Entry &entry) {
    const QString parent = QFileInfo(entry.path).absolutePath();
    if (auto error = makeFolder(parent))
        return error;
    QTemporaryFile file(parent + u"/.unpacking-XXXXXX"_s);
    if (!file.open())
        return fileError(errno, entry.path);
    if (unzGoToFilePos64(zip, &entry.position) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return damaged();

    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    int count = 0;
    while ((count = unzReadCurrentFile(zip, chunk.data(), kChunkSize)) > 0) {
        if (file.write(chunk.constData(), count) != count)
            return fileError(errno, entry.path);
    }
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (unzCloseCurrentFile(zip) != UNZ_OK || count < 0 || ZPOS64_T(file.pos()) != info.uncompressed_size)
        return damaged();
    if (!file.flush())
        return fileError(errno, entry.path);

    auto error = movePath(file.fileName(), entry.path);
    file.setAutoRemove(error.has_value());
    return error;
}

} // namespace

ZipExtraction extractZip(const QString &archivePath, const QString &folder, bool overwrite) {
    const std::unique_ptr<void, decltype(&unzClose)> zip(unzOpen64(QFile::encodeName(archivePath).constData()),
                                                         unzClose);
    if (!zip)
        return {{}, Error{kZipErrorDomain, kZipCannotOpen, u"%1 cannot be opened as an archive."_s.arg(archivePath)}};

    ZipExtraction result;
    std::vector<Entry> entries;
    result.error = listEntries(zip.get(), folder, QFileInfo(archivePath).size(), entries);
    if (!result.error)
        result.error = makeFolder(folder);

    for (auto entry = entries.begin(); entry != entries.end() && !result.error; ++entry) {
        if (entry->isFolder) {
            result.error = makeFolder(entry->path);
            continue;
        }
        if (overwrite || !QFileInfo::exists(entry->path))
            result.error = extractFile(zip.get(), *entry);
        if (!result.error)
            result.files.append(entry->path);
    }
    return result;
}

} // namespace qh
