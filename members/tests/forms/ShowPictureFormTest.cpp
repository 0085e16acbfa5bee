// The drug picture window: a photo from the simulated document camera is stored in the slot and
// shown again, slots with pictures are captioned blue, deleting moves to the slot before, and
// the window keeps its size (never below 512 x 445).
#include "forms/ShowPictureForm.h"

#include "CameraLibraries.h"
#include "DataModule.h"
#include "IniFile.h"
#include "PictureCapture.h"
#include "TestEnv.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/CaptureForm.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Fixture for the picture window tests. It points the camera code at the simulator on top of the
// database that DbTest prepares, and undoes that afterwards.
class TFormShowPictureTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this check the
        // lines below would still run for a skipped test.
        if (IsSkipped())
            return;
        TCapture::SetCameraLibraryFolder(VM_CAMERA_SIMULATORS);
        env->dm().DefaultIni->WriteString("Public", "CaptureDevice", "远程审方专用高拍仪(1)");
        env->dm().GlobalSettings.FS = 0;
    }
    void TearDown() override
    {
        // The folder and the viewer are set through static calls and would outlive this fixture,
        // so both are put back before the base class tears down.
        TCapture::SetCameraLibraryFolder({});
        DMForm::SetDrugPictureViewer(nullptr);
        vmtest::DbTest::TearDown();
    }
    // Reads the caption colour from the button's palette; only the exact Qt blue counts as "has a
    // picture".
    static bool blue(QPushButton *b) { return b->palette().color(QPalette::ButtonText) == QColor(Qt::blue); }
    // A small picture for rows inserted by hand. Its 20 x 10 differs from the 64 x 48 of the
    // simulator's photo, so the two can't be mistaken for each other.
    static QByteArray jpeg()
    {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        return TCapture::JpegOf(image);
    }
};

} // namespace

TEST_P(TFormShowPictureTest, APhotoFromTheCameraIsStoredInTheSlotAndShownAgain)
{
    // The camera window takes a photo and saves it as soon as it is up.
    QTimer timer;
    timer.setInterval(20);
    // btnTake->click() returns only when the modal camera window has closed, so that window has to
    // be worked from a timer that fires inside its event loop. Ticks before it is up find no
    // matching window and do nothing.
    QObject::connect(&timer, &QTimer::timeout, [] {
        if (auto *w = qobject_cast<TFormCaptureBase *>(QApplication::activeModalWidget())) {
            w->btnCapture->click();
            w->btnSave->click();
        }
    });
    {
        TFormShowPicture window(nullptr, "YP001", "");
        window.show();
        // chooseSlot counts from 1 while btnSlot counts from 0: slot 2 is btnSlot[1].
        window.chooseSlot(2);
        EXPECT_FALSE(blue(window.btnSlot[1]));
        timer.start();
        window.btnTake->click();
        timer.stop();
        EXPECT_TRUE(blue(window.btnSlot[1]));
        EXPECT_FALSE(window.Image1->pixmap().isNull());
        window.btnExit->click();
    }
    // Read past the window, straight from the table, to show that the photo went in under XH=2,
    // the number of the chosen slot.
    const QByteArray stored = env->db().scalar("select PIC from YP_PIC where YPBM='YP001' and XH=2").toByteArray();
    EXPECT_EQ(QImage::fromData(stored).size(), QSize(64, 48)) << "the simulator's photo as a JPEG";

    // Through the shared routine, as the bills open it.
    TFormShowPicture::InstallAsViewer();
    QString caption;
    bool shown = false;
    QTimer look;
    look.setInterval(20);
    // The caption and picture are read here, while the modal window is still up, and checked after
    // ShowDrugPicture has returned. Closing the window from the tick is what lets that call
    // return.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto *w = qobject_cast<TFormShowPicture *>(QApplication::activeModalWidget())) {
            caption = w->windowTitle();
            w->chooseSlot(2);
            shown = !w->Image1->pixmap().isNull() && blue(w->btnSlot[1]);
            w->btnExit->click();
        }
    });
    look.start();
    DMForm::ShowDrugPicture("YP001", "0101");
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, "药品图片(例) - 库存数量:无");
}

TEST_P(TFormShowPictureTest, SlotsWithPicturesAreBlueAndDeletingMovesToTheSlotBefore)
{
    // Slots 1 and 3 are filled and 2 is left empty, so that the slot before the deleted one has no
    // picture.
    env->db().exec("insert into YP_PIC (YPBM, XH, PIC) values ('YP001', 1, ?), ('YP001', 3, ?)", {jpeg(), jpeg()});
    TFormShowPicture window(nullptr, "YP001", "");
    window.show();
    EXPECT_TRUE(window.btnSlot[0]->isChecked()) << "slot 1 at start";
    bool blues[5];
    for (int i = 0; i < 5; ++i)
        blues[i] = blue(window.btnSlot[i]);
    EXPECT_TRUE(blues[0] && blues[2]);
    EXPECT_FALSE(blues[1] || blues[3] || blues[4]);

    window.chooseSlot(3);
    // The answer is laid in before the click, because the question is asked and answered within
    // it.
    env->prompter().answer(PromptButton::No);
    window.btnDelete->click();
    EXPECT_EQ(env->prompter().last(), "您确信要删除该图片吗?");
    EXPECT_EQ(env->prompter().lastRecord()->caption, "提示：");
    EXPECT_TRUE(blue(window.btnSlot[2])) << "No keeps it";

    env->prompter().answer(PromptButton::Yes);
    window.btnDelete->click();
    // Deleting slot 3 selects slot 2, not the nearest slot with a picture. Slot 2 is empty, hence
    // no image, while the row of slot 1 remains and makes the count 1.
    EXPECT_TRUE(window.btnSlot[1]->isChecked());
    EXPECT_TRUE(window.Image1->pixmap().isNull());
    EXPECT_FALSE(blue(window.btnSlot[2]));
    EXPECT_EQ(env->db().scalar("select count(*) from YP_PIC where YPBM='YP001'").toInt(), 1);

    // Drops the earlier questions, so that empty() speaks only of the click that follows, made on
    // the empty slot 2.
    env->prompter().clear();
    window.btnDelete->click();
    EXPECT_TRUE(env->prompter().empty()) << "an empty slot asks nothing";
}

TEST_P(TFormShowPictureTest, TheWindowKeepsItsSizeAndTheIndications)
{
    // Both stored values lie below the minimum, so 300 x 200 must open as 512 x 445.
    env->dm().DefaultIni->WriteInteger("FormShowPicture", "width", 300);
    env->dm().DefaultIni->WriteInteger("FormShowPicture", "height", 200);
    {
        TFormShowPicture window(nullptr, "YP001", "");
        EXPECT_EQ(window.size(), QSize(512, 445));
        window.show();
        window.activateWindow();
        // Lets the show and activation events arrive before the text is edited and the window
        // closed.
        QApplication::processEvents();
        window.memYT->setPlainText("止咳化痰");
        window.btnExit->click();
    }
    // The window stood at 512, yet the stored 300 stays: raising the size to the minimum doesn't
    // count as a resize by the user.
    EXPECT_EQ(env->dm().DefaultIni->ReadInteger("FormShowPicture", "width", 0), 300) << "not resized, not written";
    EXPECT_EQ(env->db().scalar("select YT from YP_FB where YPBM='YP001'").toString(), "止咳化痰");

    TFormShowPicture window(nullptr, "YP001", "");
    EXPECT_EQ(window.memYT->toPlainText(), "止咳化痰");
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    // Above the minimum both ways, so the size is taken as given and written on closing.
    window.resize(700, 500);
    QApplication::processEvents();
    window.btnExit->click();
    EXPECT_EQ(env->dm().DefaultIni->ReadInteger("FormShowPicture", "width", 0), 700);
    EXPECT_EQ(env->dm().DefaultIni->ReadInteger("FormShowPicture", "height", 0), 500);
}

// TEST_P only defines the cases; this line supplies the parameters they run with.
VM_INSTANTIATE_DB_TEST(TFormShowPictureTest);
