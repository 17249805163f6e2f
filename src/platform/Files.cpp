#include "platform/Files.h"

#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <filesystem>

namespace qh {
namespace {

constexpr qint64 kCopyChunkSize = 1 << 20;

std::filesystem::path nativePath(const QString &path) {
    return QFile::encodeName(path).toStdString();
}

MaybeError errorFrom(const std::error_code &code, const QString &path) {
    if (!code)
        return std::nullopt;
    return fileError(code.value(), path);
}

Error lastSystemError(const QString &path) {
    return fileError(errno != 0 ? errno : EIO, path);
}

MaybeError makeParentFolder(const QString &path) {
    return makeFolder(QFileInfo(path).absolutePath());
}

MaybeError saveFile(const QString &path, const std::function<bool(QIODevice &)> &fill) {
    if (auto error = makeParentFolder(path))
        return error;
    errno = 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !fill(file) || !file.commit())
        return lastSystemError(path);
    return std::nullopt;
}

} // namespace

Error fileError(int errorNumber, const QString &path) {
    return Error{kFileErrorDomain, errorNumber, u"%1: %2"_s.arg(path, qt_error_string(errorNumber))};
}

std::optional<QByteArray> readFile(const QString &path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return content;
}

MaybeError writeFileAtomically(const QString &path, const QByteArray &content) {
    return saveFile(path, [&](QIODevice &file) { return file.write(content) == content.size(); });
}

MaybeError copyFileAtomically(const QString &source, const QString &destination) {
    errno = 0;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return lastSystemError(source);
    return saveFile(destination, [&](QIODevice &output) {
        while (!input.atEnd()) {
            const QByteArray chunk = input.read(kCopyChunkSize);
            if (chunk.isEmpty() || output.write(chunk) != chunk.size())
                return false;
        }
        return true;
    });
}

MaybeError movePath(const QString &source, const QString &destination) {
    if (auto error = makeParentFolder(destination))
        return error;
    std::error_code code;
    std::filesystem::rename(nativePath(source), nativePath(destination), code);
    return errorFrom(code, source);
}

MaybeError makeFolder(const QString &path) {
    std::error_code code;
    std::filesystem::create_directories(nativePath(path), code);
    return errorFrom(code, path);
}

MaybeError removePath(const QString &path) {
    std::error_code code;
    std::filesystem::remove_all(nativePath(path), code);
    return errorFrom(code, path);
}

} // namespace qh
