// Zip archives and resources written to files.
#include "ProgramFiles.h"

#include "DataModule.h"
#include "Gbk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <memory>
#include <vector>

namespace {

struct ZipEntry {
    QByteArray name; // as stored in the archive
    QByteArray content;
    quint32 unixMode = 0; // 0: no permissions stored
};

// Builds an archive as a zip tool would, with the names exactly as given.
void makeZip(const QString &path, const std::vector<ZipEntry> &entries)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const ZipEntry &e : entries) {
        zip_int64_t index;
        if (e.name.endsWith('/')) {
            index = zip_dir_add(z, e.name.constData(), ZIP_FL_ENC_RAW);
        } else {
            zip_source_t *src = zip_source_buffer(z, e.content.constData(), zip_uint64_t(e.content.size()), 0);
            ASSERT_NE(src, nullptr);
            index = zip_file_add(z, e.name.constData(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
            if (index < 0)
                zip_source_free(src);
        }
        ASSERT_GE(index, 0) << e.name.constData() << ": " << zip_strerror(z);
        if (e.unixMode)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0100000 | e.unixMode) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class ArchiveTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString zip() const { return dir.filePath("a.zip"); }
    QString target() const { return dir.filePath("target"); }
};

} // namespace

TEST_F(ArchiveTest, ExtractsFoldersAndFilesKeepsPermissionsAndOverwrites)
{
    makeZip(zip(), {{"readme.txt", "new text", 0444},
                    {"sub/", {}, 0},
                    {"sub/deep/run.sh", "#!/bin/sh\n", 0755},
                    {"win\\path.txt", "from windows", 0},
                    {Gbk::encode(QStringLiteral("说明.txt")), "gbk name", 0},
                    {"./dot.txt", "dot", 0}});
    QDir().mkpath(target());
    writeFile(target() + "/readme.txt", "old text");
    QFile::setPermissions(target() + "/readme.txt", QFileDevice::ReadOwner);

    ASSERT_TRUE(BLL_2::UnzipTo(zip(), target()));
    EXPECT_EQ(readFile(target() + "/readme.txt"), "new text");
    EXPECT_EQ(QFile::permissions(target() + "/readme.txt") & 0x7077, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    EXPECT_TRUE(QFileInfo(target() + "/sub").isDir());
    EXPECT_EQ(readFile(target() + "/sub/deep/run.sh"), "#!/bin/sh\n");
    EXPECT_TRUE(QFile::permissions(target() + "/sub/deep/run.sh") & QFileDevice::ExeOther);
    EXPECT_EQ(readFile(target() + "/win/path.txt"), "from windows");
    EXPECT_EQ(readFile(target() + QStringLiteral("/说明.txt")), "gbk name");
    EXPECT_EQ(readFile(target() + "/dot.txt"), "dot");

    // Again over the files it wrote itself, read-only ones included.
    EXPECT_TRUE(BLL_2::UnzipTo(zip(), target()));
}

TEST_F(ArchiveTest, MissingOrDamagedArchiveIsFalse)
{
    EXPECT_FALSE(BLL_2::UnzipTo(dir.filePath("none.zip"), target()));
    writeFile(zip(), "this is not a zip archive");
    EXPECT_FALSE(BLL_2::UnzipTo(zip(), target()));
}

TEST_F(ArchiveTest, EntriesLeadingOutOfTheFolderRefuseTheWholeArchive)
{
    const QString outside = dir.filePath("outside");
    QDir().mkpath(outside);
    const QByteArray absolute = QFile::encodeName(outside + "/abs.txt");
    const QByteArray bad[] = {"../evil.txt", "sub/../../evil.txt", "..\\evil.txt", absolute, "C:/evil.txt", "c:evil.txt"};
    for (const QByteArray &name : bad) {
        makeZip(zip(), {{"good.txt", "good", 0}, {name, "evil", 0}});
        EXPECT_FALSE(BLL_2::UnzipTo(zip(), target())) << name.constData();
        EXPECT_FALSE(QFile::exists(target() + "/good.txt")) << name.constData();
        EXPECT_FALSE(QFile::exists(dir.filePath("evil.txt"))) << name.constData();
        EXPECT_FALSE(QFile::exists(outside + "/abs.txt")) << name.constData();
    }
}

TEST_F(ArchiveTest, ALinkInsideTheFolderDoesNotLeadOutOfIt)
{
    const QString outside = dir.filePath("outside");
    QDir().mkpath(outside);
    QDir().mkpath(target());
    ASSERT_TRUE(QFile::link(outside, target() + "/link"));
    makeZip(zip(), {{"link/sub/x.txt", "x", 0}});
    EXPECT_FALSE(BLL_2::UnzipTo(zip(), target()));
    EXPECT_FALSE(QFile::exists(outside + "/sub"));

    // A link in the place of a file is replaced, not written through.
    writeFile(outside + "/victim.txt", "victim");
    ASSERT_TRUE(QFile::link(outside + "/victim.txt", target() + "/file.txt"));
    makeZip(zip(), {{"file.txt", "archive", 0}});
    EXPECT_TRUE(BLL_2::UnzipTo(zip(), target()));
    EXPECT_EQ(readFile(outside + "/victim.txt"), "victim");
    EXPECT_FALSE(QFileInfo(target() + "/file.txt").isSymLink());
    EXPECT_EQ(readFile(target() + "/file.txt"), "archive");
}

class ResourceFileTest : public testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<TFormDM> dm = std::make_unique<TFormDM>(dir.path(), std::make_shared<ScriptedPrompter>());
};

TEST_F(ResourceFileTest, ProgramResourceToFile)
{
    const QString file = dir.filePath("out.ini");
    writeFile(file, "older content that is longer than the resource itself, to be replaced entirely");
    ASSERT_TRUE(BLL_2::SaveResourceToFile("install", "Default.ini", file));
    EXPECT_EQ(readFile(file), readFile(":/install/Default.ini"));
    EXPECT_FALSE(BLL_2::SaveResourceToFile("install", "NoSuch.ini", dir.filePath("x")));
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
    EXPECT_FALSE(BLL_2::SaveResourceToFile("install", "Default.ini", dir.filePath("no/folder/x")));
}

TEST_F(ResourceFileTest, OptionalResourceFileBesideTheProgram)
{
    const QString file = dir.filePath("sample.txt");
    EXPECT_EQ(BLL_2::ProgramFolder(), QDir(dir.path()).absolutePath() + "/");
    EXPECT_FALSE(BLL_2::SaveDllResourceToFile("MyRes", "Sample.txt", file));

    ASSERT_TRUE(QFile::copy(VM_TEST_RCC, BLL_2::ProgramFolder() + "Resources.rcc"));
    ASSERT_TRUE(BLL_2::SaveDllResourceToFile("MyRes", "Sample.txt", file));
    EXPECT_EQ(readFile(file), QStringLiteral("外部资源文件\n").toUtf8());
    EXPECT_FALSE(QFile::exists(":/dllres/MyRes/Sample.txt")); // released after the call
    EXPECT_FALSE(BLL_2::SaveDllResourceToFile("MyRes", "Other.txt", dir.filePath("other.txt")));

    writeFile(BLL_2::ProgramFolder() + "Resources.rcc", "damaged");
    EXPECT_FALSE(BLL_2::SaveDllResourceToFile("MyRes", "Sample.txt", file));
}
