// The capture and verification on the fingerprint reader: the order of the reader calls, the
// texts of every step and failure, the template text, the match score and the vendor libraries
// loaded from a folder.
#include "FakeFingerprintReader.h"
#include "FingerprintReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QByteArray kPassword("\x01\x02\x03\x04", 4);

class FingerprintCaptureTest : public testing::Test {
protected:
    FingerprintCapture::Events events()
    {
        FingerprintCapture::Events e;
        e.progress = [this](const QString &t) { lines << t; };
        e.closeAfter = [this](int ms) { closeDelays << ms; };
        e.idle = [this] {
            ++idles;
            return true;
        };
        e.error = [this](const QString &t) { errors << t; };
        return e;
    }
    QString capture()
    {
        FingerprintCapture c(reader, kPassword, "/tmp/finger.bmp");
        return c.run(events());
    }

    FakeFingerprintReader reader;
    QStringList lines, errors;
    QList<int> closeDelays;
    int idles = 0;
};

} // namespace

TEST_F(FingerprintCaptureTest, ACaptureReadsTheTemplateAsHexadecimalText)
{
    const QString tpl = capture();
    EXPECT_EQ(tpl.size(), 512);
    EXPECT_EQ(tpl, QString::fromLatin1(FakeFingerprintReader::defaultTemplate().toHex().toUpper()));
    EXPECT_EQ(lines, (QStringList{"打开设备成功!", "请将手指压在指纹仪上...", "采集指纹特征码完成!"}));
    EXPECT_EQ(closeDelays, QList<int>{2000});
    EXPECT_EQ(reader.opens, (QStringList{"0/0/1/2/0", "2/0/1/2/0"}));
    EXPECT_EQ(reader.password, kPassword);
    EXPECT_EQ(reader.vfyAddress, -1);
    EXPECT_EQ(reader.bmpFile, "/tmp/finger.bmp");
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(reader.closes, 1) << "the reader is closed with the capture";
}

TEST_F(FingerprintCaptureTest, TheSerialPortsAreTriedLast)
{
    reader.readerType = 1;
    reader.readerPort = 5;
    EXPECT_FALSE(capture().isEmpty());
    EXPECT_EQ(reader.opens.size(), 2 + 5);
    EXPECT_EQ(reader.opens.back(), "1/5/6/2/0");

    reader.opens.clear();
    reader.readerType = -1;
    lines.clear();
    EXPECT_EQ(capture(), "");
    EXPECT_EQ(reader.opens.size(), 18);
    EXPECT_EQ(reader.opens.at(2), "1/1/6/2/0");
    EXPECT_EQ(reader.opens.back(), "1/16/6/2/0");
    EXPECT_EQ(lines, QStringList{"打开设备失败，请检查连接!"});
}

TEST_F(FingerprintCaptureTest, EveryFailureHasItsTextAndClosesAfterTwoSeconds)
{
    struct Case {
        const char *text;
        std::function<void(FakeFingerprintReader &)> breakIt;
    };
    const Case cases[] = {
        {"打开接口失败!", [](FakeFingerprintReader &r) { r.loadable = false; }},
        {"较验密码失败!", [](FakeFingerprintReader &r) { r.vfyResult = 1; }},
        {"生成指纹图出错!", [](FakeFingerprintReader &r) { r.imageAfter = 0; }},
        {"下指纹图出错!", [](FakeFingerprintReader &r) { r.upImageResult = 1; }},
        {"载入指纹图片失败!", [](FakeFingerprintReader &r) { r.bmpResult = 1; }},
        {"生成指纹特征码失败!", [](FakeFingerprintReader &r) { r.genCharResult = 1; }},
        {"生成指纹特征码失败!", [](FakeFingerprintReader &r) { r.upCharResult = 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        reader = FakeFingerprintReader();
        c.breakIt(reader);
        lines.clear();
        closeDelays.clear();
        EXPECT_EQ(capture(), "");
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.back(), QString::fromUtf8(c.text));
        EXPECT_EQ(closeDelays, QList<int>{2000});
    }
}

TEST_F(FingerprintCaptureTest, TheImageIsAwaitedAboutThreeHundredTimes)
{
    reader.imageAfter = 300;
    EXPECT_FALSE(capture().isEmpty());
    EXPECT_EQ(reader.imageCalls, 300);
    EXPECT_EQ(idles, 299) << "window messages between the attempts";

    reader = FakeFingerprintReader();
    reader.imageAfter = 301;
    EXPECT_EQ(capture(), "");
    EXPECT_EQ(reader.imageCalls, 300);
}

TEST_F(FingerprintCaptureTest, AClosedDialogStopsTheWait)
{
    reader.imageAfter = 0;
    FingerprintCapture c(reader, kPassword, "/tmp/finger.bmp");
    FingerprintCapture::Events e = events();
    e.idle = [] { return false; };
    EXPECT_EQ(c.run(e), "");
    EXPECT_EQ(reader.imageCalls, 1);
}

TEST_F(FingerprintCaptureTest, AScoreAboveFiftyIsTheSameFinger)
{
    const QString stored = QString::fromLatin1(FakeFingerprintReader::defaultTemplate().toHex());
    for (const auto &[score, match] : {std::pair{50, false}, std::pair{51, true}, std::pair{0, false}}) {
        reader.score = score;
        FingerprintCapture c(reader, kPassword, "/tmp/finger.bmp");
        EXPECT_EQ(c.verify(stored, events()), match) << score;
    }
    EXPECT_EQ(reader.matchedWith, "CharMatch") << "the first byte is not 3";
    EXPECT_EQ(reader.matchedCaptured, FakeFingerprintReader::defaultTemplate());
    EXPECT_EQ(reader.matchedStored, FakeFingerprintReader::defaultTemplate());

    reader.tpl[0] = 3;
    FingerprintCapture c(reader, kPassword, "/tmp/finger.bmp");
    c.verify(stored, events());
    EXPECT_EQ(reader.matchedWith, "Match2Fp");
}

TEST_F(FingerprintCaptureTest, NoCaptureOrNoTemplateTextIsNoMatch)
{
    reader.loadable = false;
    FingerprintCapture missing(reader, kPassword, "/tmp/finger.bmp");
    EXPECT_FALSE(missing.verify(QString(512, QLatin1Char('0')), events()));
    EXPECT_EQ(lines.back(), "打开接口失败!");
    EXPECT_TRUE(reader.matchedWith.isEmpty());

    reader = FakeFingerprintReader();
    FingerprintCapture c(reader, kPassword, "/tmp/finger.bmp");
    EXPECT_FALSE(c.verify("ZZ" + QString(510, QLatin1Char('0')), events()));
    EXPECT_TRUE(reader.matchedWith.isEmpty());
}

TEST_F(FingerprintCaptureTest, TemplateBytesGoAsFarAsBothTexts)
{
    QByteArray a, b;
    ASSERT_TRUE(FingerprintCapture::templateBytes("0A0B0C", "FF01", a, b));
    EXPECT_EQ(a.size(), 256);
    EXPECT_EQ(b.size(), 256);
    EXPECT_EQ(a.left(3), QByteArray("\x0A\x0B\x00", 3));
    EXPECT_EQ(b.left(3), QByteArray("\xFF\x01\x00", 3));
    ASSERT_TRUE(FingerprintCapture::templateBytes(QString(600, 'A'), QString(600, 'B'), a, b));
    EXPECT_EQ(a, QByteArray(256, char(0xAA))) << "at most 256 bytes";
    EXPECT_EQ(FingerprintCapture::templateText(QByteArray("\x00\xab\x10", 3)), "00AB10");
}

TEST(FingerprintVendorLibraries, TheLibrariesOfAFolderCaptureAndMatch)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Fingerprint");
    QDir().mkpath(folder);
    auto library = FingerprintReaderLibrary::inFolder(folder);
    EXPECT_FALSE(library->load()) << "no libraries yet";

    for (const char *name : {"ZAZAPIt", "ARTH_DLL", "eAlgDLL"})
        ASSERT_TRUE(QFile::copy(VM_FINGERPRINT_SIMULATOR, folder + "/lib" + name + ".so"));
    ASSERT_TRUE(library->load());
    QStringList lines;
    FingerprintCapture::Events e;
    e.progress = [&](const QString &t) { lines << t; };
    e.closeAfter = [](int) {};
    e.idle = [] { return true; };
    const QString bmp = dir.filePath("finger.bmp");
    FingerprintCapture capture(*library, QByteArray(4, '\0'), bmp);
    const QString tpl = capture.run(e);
    ASSERT_EQ(tpl.size(), 512) << lines.join(" ").toStdString();
    EXPECT_TRUE(tpl.startsWith("03"));
    EXPECT_TRUE(QFile::exists(bmp));
    capture.closeReader();

    FingerprintCapture again(*library, QByteArray(4, '\0'), bmp);
    EXPECT_TRUE(again.verify(tpl, e));
    QString other = tpl;
    other[511] = other[511] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_FALSE(again.verify(other, e));

    FingerprintCapture wrongPassword(*library, QByteArray("\x01\x00\x00\x00", 4), bmp);
    lines.clear();
    EXPECT_EQ(wrongPassword.run(e), "");
    EXPECT_EQ(lines.back(), "较验密码失败!");
}
