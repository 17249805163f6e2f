#pragma once

#include "platform/Text.h"

namespace qh {

/// Whether an oid or another name from outside may become one component of a path: it is not empty, "." or "..",
/// and holds neither "/" nor NUL.
bool isPlainPathComponent(const QString &name);

/// `folder`/`name`, or nothing when `name` is not a plain path component.
MaybeText childPath(const QString &folder, const QString &name);

/// `path` from outside, joined to `folder` and cleaned; nothing unless the result lies strictly inside the folder.
/// A leading "/" means the folder, not the root of the disk.
MaybeText confinedPath(const QString &folder, const QString &path);

} // namespace qh
