// The functions of the zip archive library that our code calls, each opening the library on first use, so that
// starting the program does not load it. A function that is called and missing here fails the link.

#include "platform/DeferredLibrary.h"

#include "deferred/Minizip.h"

#include <minizip/unzip.h>

namespace {

constinit qh::DeferredLibrary library(kMinizipLibrary);

} // namespace

extern "C" {

int unzClose(unzFile file) {
    return QH_CALL_DEFERRED(library, unzClose, file);
}

int unzCloseCurrentFile(unzFile file) {
    return QH_CALL_DEFERRED(library, unzCloseCurrentFile, file);
}

int unzGetCurrentFileInfo64(unzFile file, unz_file_info64 *pfile_info, char *szFileName, uLong fileNameBufferSize,
                            void *extraField, uLong extraFieldBufferSize, char *szComment, uLong commentBufferSize) {
    return QH_CALL_DEFERRED(library, unzGetCurrentFileInfo64, file, pfile_info, szFileName, fileNameBufferSize,
                            extraField, extraFieldBufferSize, szComment, commentBufferSize);
}

int unzGetFilePos64(unzFile file, unz64_file_pos *file_pos) {
    return QH_CALL_DEFERRED(library, unzGetFilePos64, file, file_pos);
}

int unzGetGlobalInfo64(unzFile file, unz_global_info64 *pglobal_info) {
    return QH_CALL_DEFERRED(library, unzGetGlobalInfo64, file, pglobal_info);
}

int unzGoToFilePos64(unzFile file, const unz64_file_pos *file_pos) {
    return QH_CALL_DEFERRED(library, unzGoToFilePos64, file, file_pos);
}

int unzGoToFirstFile(unzFile file) {
    return QH_CALL_DEFERRED(library, unzGoToFirstFile, file);
}

int unzGoToNextFile(unzFile file) {
    return QH_CALL_DEFERRED(library, unzGoToNextFile, file);
}

unzFile unzOpen64(const void *path) {
    return QH_CALL_DEFERRED(library, unzOpen64, path);
}

int unzOpenCurrentFile(unzFile file) {
    return QH_CALL_DEFERRED(library, unzOpenCurrentFile, file);
}

int unzReadCurrentFile(unzFile file, voidp buf, unsigned len) {
    return QH_CALL_DEFERRED(library, unzReadCurrentFile, file, buf, len);
}

} // extern "C"
