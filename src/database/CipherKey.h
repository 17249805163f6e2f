#pragma once

#include <QByteArrayView>

#include <span>

struct sqlite3;

namespace qh {

/// PBKDF2 with HMAC-SHA1, the derivation by which the cipher turns a passphrase and a file's salt into the file's key.
/// Each block of the key is worked out on a thread of its own.
void derivePbkdf2HmacSha1(QByteArrayView passphrase, QByteArrayView salt, int iterations, std::span<unsigned char> key);

/// Keys a connection to an encrypted file as the passphrase would, but with the key derived here from the file's salt,
/// which takes a fraction of the cipher's own time. A file without a salt yet is keyed with the passphrase itself.
/// Answers the cipher's result code.
int keyWithPassphrase(sqlite3 *handle, const QString &path, QByteArrayView passphrase);

} // namespace qh
