// The receiving windows: a note typed, saved and audited through the window with its transport
// and conclusions; the acceptance's barcode box, quality panel and pictures window (read-only on
// an audited acceptance, a deleted slot empty at once); the viewer's stored size; and the
// rejection report's dialog opened blank from the note.
#include "forms/CG_SHDForm.h"

#include "MD5.h"
#include "ReceiptTestBase.h"
#include "SignOffAnswer.h"
#include "forms/DataGrid.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/GSP_YPJSBGDForms.h"
#include "forms/PurchaseWindows.h"
#include "forms/ShowPicForm.h"
#include "PictureCapture.h"
#include "RejectionReport.h"

#include <QFile>
#include <QImage>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

// Fixture for the receiving windows. prepare() seeds one supplier, one article and one member of
// staff, and the two helpers type through the widgets, so that the windows' own handlers run
// instead of the model being set directly.
class TFormCG_SHDTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        TFormDM &dm = env->dm();
        UseReceiptSettings(dm);
        // No test here types a supplier; the code must match the row inserted next.
        dm.GlobalSettings.DEFAULT_GHS = "G01";
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('G01','华东医药','HDYY',1,0,0,0,0,0,'T')");
        // TM is the barcode the acceptance test scans; the receiving test types the code Y002
        // instead.
        db().exec("insert into BM_YP(BM,TM,MC,GG,JP,JLDW,MJSL,CB_FLAG,YXQX,JJ,GZJ,PFJ,LSJ,HYJ,QY_FLAG) values"
                  "('Y002','6901234567809','棉签','100支','MQ','包',0,'N',0,1,0,1.5,2,1.8,'T')");
        // GW lists several posts separated by commas. This row holds both, while the people added
        // later for signing hold 验收岗 alone.
        db().exec("insert into BM_YG(BM,MC,GW,QY_FLAG) values('0000','管理员','收货岗,验收岗','T')");
    }
    // Writes a cell as a grid editor would commit it. A failed ASSERT leaves only this helper, not
    // the test, so callers check the resulting line themselves.
    static void typeCell(TFormReceivingBase &form, const QString &field, const QVariant &text)
    {
        DataGrid *grid = form.lineGrid();
        const int column = grid->gridLayout().indexOfField(field);
        ASSERT_GE(column, 0) << field.toStdString();
        QTableView *view = grid->view();
        // With no current line currentRow() may be negative, and qMax then aims at the first row.
        const QModelIndex cell = view->model()->index(qMax(0, form.model().lines().currentRow()), column);
        view->setCurrentIndex(cell);
        view->model()->setData(cell, text, Qt::EditRole);
    }
    static void typeHeader(QWidget &form, const char *box, const QString &text)
    {
        auto *edit = form.findChild<QLineEdit *>(box);
        ASSERT_TRUE(edit) << box;
        edit->setText(text);
        // setText() clears the modified flag and never emits editingFinished(), so the flag has to
        // be set after the text and the signal sent by hand. In any other order the handler would
        // see an unmodified box.
        edit->setModified(true);
        emit edit->editingFinished();
    }
};

TEST_P(TFormCG_SHDTest, ANoteIsTypedWithItsTransportSavedAndAuditedThroughTheWindow)
{
    TFormCG_SHD form;
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    ASSERT_TRUE(m.isOpen());
    EXPECT_EQ(form.findChild<QComboBox *>("ComboBox_SHTX_JL")->currentText(), "相符");
    typeCell(form, "YPBM", "Y002");
    ASSERT_EQ(m.lines().value(0, "YPBM").toString(), "Y002") << prompter().last().toStdString();
    typeCell(form, "SL", "12");
    typeHeader(form, "Edit_YSDW", "顺达物流");
    form.findChild<QComboBox *>("ComboBox_YSGJ")->setCurrentText("冷藏车");
    typeHeader(form, "Edit_QYSJ", "2024-03-05 08:30");
    typeHeader(form, "Edit_DHWD", "4.5");
    // The temperature is typed into a header box but is kept on the line, hence the look at
    // lines() and not at the header.
    EXPECT_DOUBLE_EQ(m.lines().value(0, "DHWD").toDouble(), 4.5);
    EXPECT_EQ(form.lineGrid()->footerText(form.lineGrid()->gridLayout().indexOfField("SL")).trimmed(), "12.00");
    // Nothing has been saved explicitly before this click: the one button both stores the note and
    // audits it.
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_TRUE(m.isAudited()) << prompter().last().toStdString();
    // Read back from the table, so that values held only by the window or its model would not
    // pass.
    const Db::Row stored = db().first("select * from SHD_ZB");
    EXPECT_EQ(stored.text("YSDW"), "顺达物流");
    EXPECT_EQ(stored.text("YSGJ"), "冷藏车");
    EXPECT_EQ(Db::toDateTime(stored.value("QYSJ")).time(), QTime(8, 30));
    EXPECT_FALSE(form.findChild<QPushButton *>("btTS")->isEnabled());
    EXPECT_FALSE(form.findChild<QToolButton *>("tbCK")->isEnabled());
    EXPECT_TRUE(form.findChild<QPushButton *>("btJSBGD")->isEnabled());
}

TEST_P(TFormCG_SHDTest, TheAcceptanceTakesScansAndItsPicturesAreReadOnlyOnceAudited)
{
    TFormCG_YSD form;
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    auto *box = form.findChild<QLineEdit *>("Edit_Codebar");
    box->setText("6901234567809");
    // setText() alone does not send returnPressed(), which is what hands the box's content over as
    // a scan.
    emit box->returnPressed();
    ASSERT_EQ(m.lines().value(0, "YPBM").toString(), "Y002") << prompter().last().toStdString();
    EXPECT_TRUE(box->text().isEmpty());
    // A plus sign and a number is taken as the quantity of the line just scanned, not as another
    // code: HGSL is 3 afterwards.
    box->setText("+3");
    emit box->returnPressed();
    EXPECT_DOUBLE_EQ(m.lines().value(0, "HGSL").toDouble(), 3);
    form.findChild<QComboBox *>("DB_YSJL")->setCurrentText("不合格");
    EXPECT_EQ(m.lines().value(0, "YSJL").toString(), "不合格");
    EXPECT_DOUBLE_EQ(m.lines().value(0, "HGSL").toDouble(), 3) << "no rule ties the conclusion to the quantity";
    // 签字: the second acceptor of the stock department signs with the password; a cancelled
    // sign-off writes nothing.
    db().exec("insert into BM_YG(BM,MC,BMBM,GW,MM,QY_FLAG) values('E02','钱验收','01','验收岗',?,'T')", {MD5::Md5Hex("222")});
    // The empty password stands for the cancelled sign-off and has to come first: once YSR2 is
    // filled, an empty field could no longer prove that cancelling wrote nothing.
    for (const char *password : {"", "222"}) {
        SCOPED_TRACE(password);
        // The answer is set up before the click, because click() runs the button's handler before
        // it returns.
        vmtest::AnswerSignOff(password);
        form.findChild<QPushButton *>("btSign")->click();
        EXPECT_EQ(m.lines().value(0, "YSR2").toString(), *password ? "钱验收" : "");
    }

    QString readOnly;
    // openPictures() fills readOnly and makes the line's picture row current. Both go to the
    // window, so the call is repeated after the audit to get the new state.
    ASSERT_TRUE(form.acceptance().openPictures(readOnly));
    RowSet &pictures = form.acceptance().pictures();
    {
        // The first index of slotButton() is the picture slot, the second the button: 0 takes, 1
        // chooses, 2 deletes and 3 views. An empty slot can be filled but not viewed. The block
        // ends this window before the next is built on the same rows.
        TFormGSP_CheckPic window(&form, readOnly, pictures);
        EXPECT_TRUE(window.slotButton(0, 0)->isEnabled());
        EXPECT_FALSE(window.slotButton(0, 3)->isEnabled());
        // "选择" keeps a JPEG file's data and ignores a file that is none.
        QImage image(8, 8, QImage::Format_RGB32);
        // A QImage made from a size has undefined pixels until it is filled.
        image.fill(Qt::red);
        const QString jpegFile = env->folder() + "/check.jpg", textFile = env->folder() + "/check.txt";
        ASSERT_TRUE(image.save(jpegFile, "JPG"));
        QFile text(textFile);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("no picture");
        text.close();
        QString answer = textFile;
        // The lambda stands in for the file dialog and holds answer by reference, so assigning a
        // new name to answer changes what the next click chooses.
        TCapture::Dialogs().open = [&answer](const QString &, const QString &) { return answer; };
        window.slotButton(0, 1)->click();
        EXPECT_FALSE(window.slotButton(0, 3)->isEnabled());
        answer = jpegFile;
        window.slotButton(0, 1)->click();
        EXPECT_TRUE(window.slotButton(0, 3)->isEnabled());
        QFile stored(jpegFile);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        // The field must equal the file byte for byte, which a picture decoded and encoded again
        // would not guarantee.
        EXPECT_EQ(pictures.value(pictures.currentRow(), "PIC0").toByteArray(), stored.readAll());
        // The lambda refers to the local answer, which ends with this block, so it must not stay
        // installed.
        TCapture::Dialogs().open = nullptr;
    }
    {
        // A new window on the same rows finds the JPEG chosen in the previous one, so slot 0
        // starts out filled.
        TFormGSP_CheckPic window(&form, readOnly, pictures);
        EXPECT_TRUE(window.slotButton(0, 2)->isEnabled());
        window.slotButton(0, 2)->click();
        EXPECT_FALSE(window.slotButton(0, 2)->isEnabled());
        EXPECT_FALSE(window.slotButton(0, 3)->isEnabled());
        EXPECT_FALSE(window.slotButton(0, 4)->isEnabled());
        // Gives slot 1 content for the check after the audit, while slot 2 stays empty. The bytes
        // are no real image; the buttons depend only on there being data.
        pictures.setValue(pictures.currentRow(), "PIC1", QByteArray("jpeg"));
    }
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_TRUE(m.isAudited()) << prompter().last().toStdString();
    ASSERT_TRUE(form.acceptance().openPictures(readOnly));
    TFormGSP_CheckPic window(&form, readOnly, form.acceptance().pictures());
    // On the audited acceptance the filled slot keeps just buttons 3 and 4; taking, choosing and
    // deleting are off.
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(window.slotButton(1, b)->isEnabled(), b >= 3) << b;
    // Slot 2 is empty, and an empty slot could be filled before the audit, so it is the audit that
    // disables this button.
    EXPECT_FALSE(window.slotButton(2, 0)->isEnabled());
}

// Another window (the transfer register) shows an acceptance line's pictures read-only while that
// acceptance is audited; an unaudited one's may be taken, chosen and deleted (in memory only).
TEST_P(TFormCG_SHDTest, AnotherWindowShowsAnAcceptanceLinesPicturesReadOnlyOnlyWhenAudited)
{
    PurchaseWindows::Register();
    // SN is the line number: 2 here matches XH in the row handed over below. Only slot 0 has data.
    db().exec("insert into YSD_TP(ID,SN,PIC0) values('Y1',2,?)", {QByteArray("jpeg")});
    for (const bool audited : {true, false}) {
        SCOPED_TRACE(audited ? "audited" : "not audited");
        MapRowSet line = MapRowSet::fromRows(db().select("select 'Y1' as ID, 2 as XH"));
        bool shown = false;
        // ShowInspectionPictures() blocks while its window is open, so the checks are queued first
        // and run inside the window's event loop. reject() then lets the call return.
        QTimer::singleShot(0, [&shown, audited] {
            auto *window = qobject_cast<TFormGSP_CheckPic *>(QApplication::activeModalWidget());
            ASSERT_TRUE(window);
            shown = true;
            EXPECT_TRUE(window->slotButton(0, 3)->isEnabled()) << "the stored picture can be viewed";
            EXPECT_EQ(window->slotButton(0, 0)->isEnabled(), !audited) << "taking a picture";
            EXPECT_EQ(window->slotButton(0, 2)->isEnabled(), !audited) << "deleting the stored one";
            window->reject();
        });
        // Without the shown flag the test would pass if no window opened, as the checks in the
        // lambda would not run.
        DMForm::ShowInspectionPictures(nullptr, line, audited);
        EXPECT_TRUE(shown);
    }
    // The stored picture outlasts both rounds, including the one in which deleting was allowed.
    EXPECT_EQ(db().scalar("select count(*) from YSD_TP where ID='Y1' and PIC0 is not null").toInt(), 1);
}

TEST_P(TFormCG_SHDTest, TheViewerOpensAtLeastAtItsSmallestSizeAndKeepsTheSizeItClosedWith)
{
    // Width and height are raised to the minimum separately: 512 x 400 keeps its width and becomes
    // 512 x 445, while 800 x 600 is left alone.
    struct Case {
        int width, height;
        QSize expected;
    } cases[] = {{300, 200, {512, 445}}, {0, 0, {512, 445}}, {800, 600, {800, 600}}, {512, 400, {512, 445}}};
    for (const Case &c : cases)
        EXPECT_EQ(TFormShowPic::OpeningSize(c.width, c.height), c.expected) << c.width << "x" << c.height;
    // The size must be in the settings before the viewer is constructed, since it is read on
    // opening.
    env->dm().DefaultIni->WriteInteger("FormShowPic", "width", 800);
    env->dm().DefaultIni->WriteInteger("FormShowPic", "height", 600);
    TFormShowPic viewer(nullptr, QByteArray());
    EXPECT_EQ(viewer.size(), QSize(800, 600));
    viewer.resize(900, 700);
    // Closing by reject() is enough to store the size.
    viewer.reject();
    EXPECT_EQ(env->dm().DefaultIni->ReadInteger("FormShowPic", "width"), 900);
    EXPECT_EQ(env->dm().DefaultIni->ReadInteger("FormShowPic", "height"), 700);
}

TEST_P(TFormCG_SHDTest, TheRejectionReportOpensBlankInTheOperatorsDepartment)
{
    TFormGSP_YPJSBGD_Add dialog(nullptr, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "药品拒收报告单－新增");
    EXPECT_TRUE(dialog.report().isNew());
    EXPECT_EQ(dialog.report().value("BMBM").toString(), "01");
    // The dialog is never shown, so isVisible() would be false for every child; isVisibleTo()
    // tells whether the button itself is hidden.
    EXPECT_FALSE(dialog.findChild<QPushButton *>("btUp")->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.findChild<QPushButton *>("btSign1")->isEnabled());

    // The acceptor signs the first opinion with the password; a cancelled sign-off signs nothing.
    db().exec("insert into BM_YG(BM,MC,BMBM,GW,MM,QY_FLAG) values('E02','钱验收','01','验收岗',?,'T')", {MD5::Md5Hex("222")});
    dialog.findChild<QLineEdit *>("DBEdit_YJ1")->setText("拒收");
    for (const char *password : {"", "222"}) {
        SCOPED_TRACE(password);
        vmtest::AnswerSignOff(password);
        dialog.findChild<QPushButton *>("btSign1")->click();
        // QZ1 receives the signer's name, not the code E02.
        EXPECT_EQ(dialog.report().value("QZ1").toString(), *password ? "钱验收" : "") << prompter().last().toStdString();
    }
}

// Parameterised tests run only when instantiated; without this line none of the above would.
VM_INSTANTIATE_DB_TEST(TFormCG_SHDTest);
