// The settings files beside the program and the protection of stored secrets.
#include "DataProtection.h"
#include "Gbk.h"
#include "IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
// Exercises IniFile and DataProtection on files in a temporary directory. The two byte helpers
// bypass IniFile, so a test decides the encoding it reads and sees the bytes it writes.
// DataProtection takes its key file from an environment variable, which its test sets before the
// first call and later points elsewhere to stand for another user.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(IniFile, ReadsGbkOrUtf8AndWritesUtf8)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Default.ini");
    writeBytes(path, Gbk::encode("[Public]\r\nSoftName0=百草堂\r\nJD=1\r\n[YB]\r\nInterfaceType=银海\r\n"));
    IniFile ini(path);
    // Section and key are found whatever their case.
    EXPECT_EQ(ini.ReadString("public", "softname0"), "百草堂");
    EXPECT_EQ(ini.ReadString("YB", "InterfaceType"), "银海");
    ini.WriteString("Public", "LoginName", "张三");
    // Read while ini is still alive, so WriteString itself must have reached the disk, with the
    // GBK values it did not touch converted as well.
    const QByteArray written = readBytes(path);
    EXPECT_TRUE(Gbk::isValidUtf8(written));
    EXPECT_TRUE(written.contains(QString("SoftName0=百草堂").toUtf8()));
    IniFile again(path);
    EXPECT_EQ(again.ReadString("Public", "LoginName"), "张三");
    EXPECT_EQ(again.ReadInteger("Public", "JD", 2), 1);
}

TEST(IniFile, DefaultsAndTypes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    writeBytes(path, "[A]\nEmpty=\nFlag=0\nOn=1\nNum=abc\nF=2.5\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "Empty", "d"), ""); // present but empty is not missing
    EXPECT_EQ(ini.ReadString("A", "Missing", "d"), "d");
    // Each default is the opposite of the stored value, so a default returned by mistake would
    // show.
    EXPECT_FALSE(ini.ReadBool("A", "Flag", true));
    EXPECT_TRUE(ini.ReadBool("A", "On", false));
    EXPECT_TRUE(ini.ReadBool("A", "Missing", true));
    // "abc" is present but not a number, so the default 7 is returned.
    EXPECT_EQ(ini.ReadInteger("A", "Num", 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("A", "F", 0), 2.5);
    EXPECT_TRUE(ini.ValueExists("a", "EMPTY"));
    EXPECT_FALSE(ini.SectionExists("B"));
}

TEST(DataProtection, RoundTripPlainValuesAndDamage)
{
    QTemporaryDir dir;
    qputenv("VELMORA_KEY_FILE", dir.filePath("protect.key").toLocal8Bit());
    const QString sealed = DataProtection::protect("密码-Pa55");
    EXPECT_TRUE(DataProtection::isProtected(sealed));
    EXPECT_FALSE(sealed.contains("Pa55"));
    EXPECT_NE(DataProtection::protect("密码-Pa55"), sealed); // a fresh nonce each time
    bool ok = false;
    EXPECT_EQ(DataProtection::unprotect(sealed, &ok), "密码-Pa55");
    EXPECT_TRUE(ok);
    // Text without the protection mark comes back unchanged and counts as success, which keeps
    // values stored in plain form readable.
    EXPECT_EQ(DataProtection::unprotect("old-plain", &ok), "old-plain");
    EXPECT_TRUE(ok);
    EXPECT_EQ(DataProtection::protect(""), "");
    const auto perms = QFile::permissions(dir.filePath("protect.key"));
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));

    QString damaged = sealed;
    // Picks B when the character is already A, so the text is sure to change.
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
    // Damage gives an empty string, which an empty setting gives too; only the flag tells them
    // apart.
    EXPECT_EQ(DataProtection::unprotect(damaged, &ok), "");
    EXPECT_FALSE(ok);

    // Another user's key cannot open it.
    qputenv("VELMORA_KEY_FILE", dir.filePath("other.key").toLocal8Bit());
    EXPECT_EQ(DataProtection::unprotect(sealed, &ok), "");
    EXPECT_FALSE(ok);
    // The variable belongs to the whole process and would leave later tests pointing into a
    // deleted directory.
    qunsetenv("VELMORA_KEY_FILE");
}
