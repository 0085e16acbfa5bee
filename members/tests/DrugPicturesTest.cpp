// The five picture slots of a drug in both storage modes, the chosen files, deleting a slot, the
// indications row and the caption with the department's stock.
#include "DrugPictures.h"

#include "DataModule.h"
#include "PictureCapture.h"
#include "TestEnv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Draws a 20 by 10 picture of one colour and encodes it through TCapture::JpegOf. One test
// compares stored bytes with a second call, so the same colour has to give the same bytes.
QByteArray jpeg(Qt::GlobalColor colour)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(colour);
    return TCapture::JpegOf(image);
}

class DrugPicturesTest : public vmtest::DbTest {
protected:
    // Writes the row straight into YP_PIC without DrugPictures, so a test can set up a null PIC,
    // an empty FileName or the name of a file that does not exist.
    void addPicture(int slot, const QVariant &pic, const QString &fileName = {})
    {
        env->db().exec("insert into YP_PIC (YPBM, XH, PIC, FileName) values ('YP001', ?, ?, ?)", {slot, pic, fileName});
    }
    int rowsOf(int slot)
    {
        return env->db().scalar("select count(*) from YP_PIC where YPBM='YP001' and XH=?", {slot}).toInt();
    }
    QString pictureFolder()
    {
        // QImage::save does not create directories, so the folder has to exist before a test saves
        // files into it.
        QDir().mkpath(TCapture::PictureFolder());
        return TCapture::PictureFolder();
    }
};

} // namespace

TEST_P(DrugPicturesTest, SlotsWithPicturesAndDeletingMovesToTheSlotBefore)
{
    addPicture(1, jpeg(Qt::red));
    addPicture(3, jpeg(Qt::green));
    addPicture(4, QVariant(QMetaType(QMetaType::QByteArray))); // a row without a picture
    DrugPictures p(env->db(), "YP001", 0);
    // Six elements, so that the slot numbers 1 to 5 serve as subscripts; element 0 stays unused.
    bool has[6] = {};
    for (int slot = 1; slot <= 5; ++slot)
        has[slot] = p.hasPicture(slot);
    EXPECT_TRUE(has[1] && has[3]);
    EXPECT_FALSE(has[2] || has[4] || has[5]);
    EXPECT_EQ(p.picture(3).size(), QSize(20, 10));

    p.choose(3);
    // removeChosen works on the slot set by choose and returns the slot to show next, one lower
    // but not below 1: 3 gives 2 here, and 1 gives 1 further down.
    EXPECT_EQ(p.removeChosen(), 2);
    EXPECT_EQ(rowsOf(3), 0);
    p.choose(2);
    EXPECT_TRUE(p.picture(2).isNull()) << "slot 2 shows an empty frame";
    EXPECT_EQ(rowsOf(2), 0) << "choosing a slot appends its row in memory only";
    p.choose(1);
    EXPECT_EQ(p.removeChosen(), 1) << "slot 1 stays on slot 1";
    EXPECT_EQ(rowsOf(1), 0);
}

TEST_P(DrugPicturesTest, ModeOneFindsTheFileOfTheRowOrOfTheDefaultName)
{
    const QString folder = pictureFolder();
    ASSERT_TRUE(QImage::fromData(jpeg(Qt::red)).save(QDir(folder).filePath("YP001-1.JPG")));
    ASSERT_TRUE(QImage::fromData(jpeg(Qt::blue)).save(QDir(folder).filePath("own.jpg")));
    // PIC is null in all three rows, so a picture found in mode 1 comes from a file: slot 1 falls
    // back to YP001-1.JPG, own.jpg exists and missing.jpg was not written.
    addPicture(1, QVariant(), "");
    addPicture(2, QVariant(), "own.jpg");
    addPicture(3, QVariant(), "missing.jpg");
    DrugPictures p(env->db(), "YP001", 1);
    EXPECT_TRUE(p.hasPicture(1)) << "an empty name is drug code - slot .JPG";
    EXPECT_TRUE(p.hasPicture(2));
    EXPECT_FALSE(p.hasPicture(3)) << "a missing file counts as absent";
    EXPECT_TRUE(p.picture(3).isNull());
    // JPEG is lossy, so the blue channel is held against a threshold, not against exactly 255.
    EXPECT_EQ(p.picture(2).pixelColor(5, 5).blue() > 200, true);
    p.choose(2);
    p.removeChosen();
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("own.jpg"))) << "deleting deletes the file";
}

TEST_P(DrugPicturesTest, AChosenFileIsKeptAsTheModeWants)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("chosen.JPG");
    {
        // The inner block closes the file, which flushes its bytes to disk before useFile reads
        // it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpeg(Qt::red));
    }
    DrugPictures blob(env->db(), "YP001", 0);
    blob.choose(2);
    ASSERT_TRUE(blob.useFile(file));
    // In mode 0 the file's bytes arrive in PIC unchanged.
    EXPECT_EQ(env->db().scalar("select PIC from YP_PIC where YPBM='YP001' and XH=2").toByteArray(), jpeg(Qt::red));

    DrugPictures named(env->db(), "YP001", 1);
    named.choose(2);
    ASSERT_TRUE(named.useFile(file));
    const QString stored = env->db().scalar("select FileName from YP_PIC where YPBM='YP001' and XH=2").toString();
    // What FileName holds depends on the database kind: the bare name on PostgreSQL, otherwise the
    // absolute path.
    EXPECT_EQ(stored, GetParam() == Db::Kind::PostgreSQL ? QString("chosen.JPG") : QFileInfo(file).absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(file)) << "the file is not copied";
    EXPECT_EQ(rowsOf(2), 1) << "the slot's row is updated, not doubled";

    QFile text(dir.filePath("note.JPG"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The extension alone is not enough: content that is no picture is refused, and slot 4 gets no
    // row.
    text.write("not a picture");
    text.close();
    named.choose(4);
    EXPECT_FALSE(named.useFile(dir.filePath("note.JPG")));
    EXPECT_EQ(rowsOf(4), 0);
}

TEST_P(DrugPicturesTest, TheIndicationsRowIsAppendedEvenEmptyAndEdited)
{
    {
        DrugPictures p(env->db(), "YP001", 0);
        // Without a row in YP_FB the text reads as empty. Saving it still inserts a row, which the
        // next save has to update, since the count stays 1.
        EXPECT_EQ(p.indications(), "");
        p.saveIndications();
    }
    EXPECT_EQ(env->db().scalar("select count(*) from YP_FB where YPBM='YP001'").toInt(), 1);
    {
        DrugPictures p(env->db(), "YP001", 0);
        p.setIndications("清热解毒");
        p.saveIndications();
    }
    DrugPictures p(env->db(), "YP001", 0);
    EXPECT_EQ(p.indications(), "清热解毒");
    EXPECT_EQ(env->db().scalar("select count(*) from YP_FB where YPBM='YP001'").toInt(), 1);
}

TEST_P(DrugPicturesTest, TheCaptionShowsTheDepartmentsStockWhenAllowed)
{
    env->dm().GlobalSettings.QuantityDecimals = 2;
    // Department 0101 holds 10 + 2.5 = 12.5 over two batches, shown as 12.50 with two decimals.
    // 0102 has a row with quantity 0 and 0103 has no row; both show 无.
    env->db().exec("insert into KC_KCDTB (BMBM, CKBM, YPBM, SCPH, KCSL) values ('0101', '01', 'YP001', 'P1', 10), "
                   "('0101', '01', 'YP001', 'P2', 2.5), ('0102', '01', 'YP001', 'P1', 0)");
    // The stock part is left out when the see flag is false or the department is empty.
    const struct {
        const char *dept;
        bool see;
        const char *caption;
    } cases[] = {
        {"0101", true, "药品图片(例) - 库存数量:12.50"},
        {"0102", true, "药品图片(例) - 库存数量:无"},
        {"0103", true, "药品图片(例) - 库存数量:无"},
        {"0101", false, "药品图片(例)"},
        {"", true, "药品图片(例)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DrugPictures::caption(env->db(), "YP001", c.dept, c.see), QString::fromUtf8(c.caption)) << c.dept << c.see;
}

// Supplies the database kinds as parameters; without it GoogleTest has no values to run the TEST_P
// bodies with.
VM_INSTANTIATE_DB_TEST(DrugPicturesTest);
