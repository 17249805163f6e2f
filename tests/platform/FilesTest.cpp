/*
 * Checks path confinement, atomic file writes and zip extraction on real files in the home's
 * folders. Failures come back as optional errors, so an empty one means success. The tests of
 * refusals look at the error code and then at the folder, since a refused archive must leave the
 * folder's earlier content as it was.
 */
#include "platform/Files.h"

#include "platform/Home.h"
#include "platform/SafePath.h"
#include "platform/ZipArchive.h"
#include "support/platform/Printers.h"
#include "support/platform/ZipWriter.h"

#include <QDir>

#include <gtest/gtest.h>

namespace qh::test {

TEST(SafePath, NothingFromOutsideLeavesItsFolder) {
    // `childPath` takes a single name, so a separator or a NUL is refused as well as the dot
    // names. "..a" merely begins with dots and is an ordinary name.
    for (const QString &name : {u""_s, u"."_s, u".."_s, u"a/b"_s, u"a\0b"_s})
        EXPECT_EQ(childPath("/store", name), std::nullopt);
    EXPECT_EQ(childPath("/store", "..a"), "/store/..a");

    // `confinedPath` resolves dots first and reads a leading slash as the folder itself.
    // "../store-2/a" resolves to a path that also begins with "/store", so comparing bare prefixes
    // would accept it.
    for (const QString &path : {u""_s, u"a/.."_s, u"../store-2/a"_s, u"a/../../b"_s, u"/../b"_s, u"a\0b"_s})
        EXPECT_EQ(confinedPath("/store", path), std::nullopt);
    EXPECT_EQ(confinedPath("/store/", "/a/./b/../c"), "/store/a/c");
}

TEST(Files, AFailedCopyLeavesTheDestination) {
    const QString path = Home::path() + "/new/folder/file";
    ASSERT_EQ(writeFileAtomically(path, "old"), std::nullopt);
    EXPECT_EQ(copyFileAtomically(path + ".missing", path).value_or(Error{}).code, ENOENT);
    EXPECT_EQ(readFile(path), "old");
    // `path` is a file by now, so nothing can be created below it.
    EXPECT_TRUE(writeFileAtomically(path + "/below", "x"));
}

// The fixture only names these two paths and creates neither, so a test can see from the listing
// whether extraction made the target.
class ZipArchive : public testing::Test {
protected:
    const QString archive = Home::temporaryFolder() + "/archive.zip";
    const QString folder = Home::temporaryFolder() + "/target";
};

TEST_F(ZipArchive, UnpacksFoldersAndOverwritesOnlyWhenAsked) {
    writeZip(archive, {{"./", ""}, {"empty/", ""}, {"a/b.txt", "new"}, {"c", ""}});
    writeFileAtomically(folder + "/a/b.txt", "old");
    // Without overwriting, a file already there is kept and that is no error.
    EXPECT_EQ(extractZip(archive, folder, false).error, std::nullopt);
    EXPECT_EQ(readFile(folder + "/a/b.txt"), "old");

    // The result lists files only. "empty/" is created but not reported.
    EXPECT_EQ(extractZip(archive, folder).files, (QStringList{folder + "/a/b.txt", folder + "/c"}));
    EXPECT_EQ(readFile(folder + "/a/b.txt"), "new");
    EXPECT_TRUE(QDir(folder + "/empty").exists());
}

TEST_F(ZipArchive, RefusesAHostileArchiveBeforeWritingAnything) {
    // The names climb out directly, after first going down, with a backslash, and by an absolute
    // path. The harmless entry comes first, so checking each entry only as it is written would
    // leave that one behind.
    for (const QString &name : {u"../out"_s, u"a/../../out"_s, u"..\\out"_s, Home::temporaryFolder() + "/out"}) {
        writeZip(archive, {{"harmless", "x"}, {name, "x"}});
        EXPECT_EQ(extractZip(archive, folder).error.value_or(Error{}).code, kZipUnsafeEntry);
        EXPECT_EQ(QDir(Home::temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"archive.zip"});
    }
}

TEST_F(ZipArchive, RefusesAnArchiveThatWouldFillTheDiskBeforeWritingAnything) {
    writeFileAtomically(folder + "/tiles/old.png", "old");
    // Hidden files are listed too, so a temporary file left by a failed extraction would show.
    const auto onlyTheOldTile = [&] {
        return QDir(folder + "/tiles").entryList(QDir::Files | QDir::Hidden) == QStringList{"old.png"};
    };
    // Some hundred kilobytes that unpack to 300 MiB.
    writeZipOfZeros(archive, "tiles/huge.png", qint64(300) << 20);
    ZipExtraction extraction = extractZip(archive, folder);
    EXPECT_EQ(extraction.error.value_or(Error{}).code, kZipTooLarge);
    EXPECT_TRUE(extraction.files.isEmpty());
    EXPECT_TRUE(onlyTheOldTile());
    // One that declares more than any disk holds.
    writeZipDeclaring(archive, "tiles/huge.png", QByteArray(1 << 20, 'x'), quint64(1) << 60);
    EXPECT_EQ(extractZip(archive, folder).error.value_or(Error{}).code, kZipTooLarge);
    EXPECT_TRUE(onlyTheOldTile());
    // What an entry declares is all that it may write.
    writeZipDeclaring(archive, "tiles/huge.png", QByteArray(1 << 20, 'x'), 10);
    EXPECT_EQ(extractZip(archive, folder).error.value_or(Error{}).code, kZipDamaged);
    EXPECT_TRUE(onlyTheOldTile());
    // More files than any package holds, each of them tiny.
    std::vector<std::pair<QString, QByteArray>> tiny;
    // The bound is inclusive, which makes 50,001 entries.
    for (int i = 0; i <= 50000; ++i)
        tiny.emplace_back(u"tiles/%1.png"_s.arg(i), "x");
    writeZip(archive, tiny);
    EXPECT_EQ(extractZip(archive, folder).error.value_or(Error{}).code, kZipTooLarge);
    EXPECT_TRUE(onlyTheOldTile());
    // As much as genuine content takes goes through.
    writeZipDeclaring(archive, "tiles/new.png", QByteArray(1 << 20, 'x'), 1 << 20);
    EXPECT_EQ(extractZip(archive, folder).error, std::nullopt);
    EXPECT_EQ(readFile(folder + "/tiles/new.png")->size(), 1 << 20);
}

TEST_F(ZipArchive, ADamagedEntryNeverReplacesAFile) {
    writeZip(archive, {{"data", "intact"}});
    QByteArray bytes = *readFile(archive);
    writeFileAtomically(folder + "/data", "old");

    // Both words have six letters, so sizes and offsets in the archive still fit and only the
    // content disagrees with its checksum. This needs the text to stand uncompressed in the
    // archive.
    writeFileAtomically(archive, bytes.replace("intact", "broken"));
    EXPECT_EQ(extractZip(archive, folder).error.value_or(Error{}).code, kZipDamaged);
    // A zip keeps its directory at the end, so half a file cannot even be opened.
    writeFileAtomically(archive, bytes.first(bytes.size() / 2));
    EXPECT_EQ(extractZip(archive, folder).error.value_or(Error{}).code, kZipCannotOpen);
    EXPECT_EQ(readFile(folder + "/data"), "old");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"data"});
}

} // namespace qh::test
