// The supplier approval's windows: the list opened from its menu item through the program's
// registration and summed up at once, the dialog's state display (status label, buttons, the
// other signer's opinion locked), a keystroke in the code box asking before it drops unsaved
// edits, and the picture dialog's buttons and stamped view of an audited record.
#include "GspFormsTestBase.h"

#include "IniFile.h"
#include "PictureCapture.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/GSP_CertificatesPicForm.h"
#include "forms/GSP_CustomerForm.h"
#include "forms/GSP_FirstEnterPriseForm.h"
#include "forms/GSP_FirstMedicineForm.h"
#include "forms/GSP_Qualification_ListForm.h"
#include "forms/GspWindows.h"
#include "forms/GSP_AddForm.h"
#include "forms/GSP_ListForm.h"
#include "forms/ChoiceJyfwForm.h"
#include "GspRecords.h"
#include "forms/GSP_ZJGQTXForm.h"
#include "TestImages.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using Part = Gsp::QualificationApproval::Part;

// Checks the approval dialogs and lists for suppliers, buyers and first-time drugs, the expiry
// warnings, the supplier staff list and the special drug picker against a test database. Each test
// writes its rows by SQL first, since a dialog or list shows the state it finds when it opens.
// Windows are created through WindowRegistry where the menu item matters and constructed directly
// otherwise. Results are read back from the widgets, from the approval object behind a dialog,
// from the settings or from prompter(), which holds the last message shown. The company G01 added
// in SetUp is shared by most tests.
class QualificationFormsTest : public GspFormsTest {
protected:
    void SetUp() override
    {
        GspFormsTest::SetUp();
        // The base set-up can return with env null; nothing is inserted then.
        if (!env)
            return;
        // One company serves the supplier, buyer and staff tests alike. Its short code HDYY is
        // what the product list's lookup finds, and its address is the field edited in the
        // supplier dialog.
        db().exec("insert into BM_WLDW(BM,MC,JP,DZ,LB,LLBM,DWLX,QY_FLAG) values('G01','华东医药','HDYY','杭州','101','01',1,'T')");
    }
};

TEST_P(QualificationFormsTest, TheListsOpenFromTheirMenuItemsSummedUp)
{
    // An empty SHR makes the record count as waiting for audit: each list shows 待审核 for its single
    // row, and the 已审核 filter leaves none.
    db().exec("insert into GSP_FirstEnterprise(DWBM,QZ1,SHR) values('G01','张三','')");
    db().exec("insert into GSP_Customer(DWBM,QZ1,SHR) values('G01','张三','')");
    // The drug carries the same code as the company. The two stand in different tables, so the
    // codes do not collide.
    db().exec("insert into BM_YP(BM,MC,LB,QY_FLAG) values('G01','阿莫西林','01','T')");
    db().exec("insert into GSP_FirstMedicine(YPBM,QZ1,SHR) values('G01','张三','')");
    const struct {
        const char *item, *caption;
        bool department;
    } cases[] = {{"GSP_FirstEnterprise_List", "首营企业审批记录", true}, {"GSP_Customer_List", "购货方资质审批记录", false},
                   {"GSP_FirstMedicine_List", "首营品种审批记录", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        const TWindowEntry *entry = WindowRegistry::instance().find(c.item);
        ASSERT_TRUE(entry && entry->Create);
        // The unique_ptr owns the window and destroys it at the end of each pass; the cast pointer
        // below only borrows it.
        std::unique_ptr<QWidget> window(entry->Create());
        auto *list = qobject_cast<TFormGSP_Qualification_List *>(window.get());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->windowTitle(), QString(c.caption));
        // No summing-up is triggered before this line, so the row can only come from the opening
        // itself.
        ASSERT_EQ(list->list().rows().rowCount(), 1);
        EXPECT_EQ(list->list().rows().value(0, "SHMC").toString(), QString("待审核"));
        EXPECT_EQ(list->DBLookupComboboxEh_BM != nullptr, c.department);
        // Choosing the radio button is enough to refill the list: the count drops from 1 to 0 with
        // no further click.
        list->rb1->click(); // 已审核
        EXPECT_EQ(list->list().rows().rowCount(), 0);
    }
}

TEST_P(QualificationFormsTest, TheBuyerDialogOffersItsOwnCertificatesAndLabels)
{
    // G01 has no GSP_Customer row here, so the dialog has to open from the company's own data.
    TFormGSP_Customer dialog(nullptr, "G01");
    EXPECT_EQ(dialog.windowTitle(), QString("购货方资质审批表"));
    for (int index : {0, 1, 2, 3, 6, 7, 8, 9})
        EXPECT_TRUE(dialog.pictureButton(index)) << index;
    // Button 90 is absent for a buyer but present in the supplier dialog, so the set of indexes
    // belongs to each dialog and has gaps.
    for (int index : {4, 5, 10, 80, 90})
        EXPECT_FALSE(dialog.pictureButton(index)) << index;
    EXPECT_TRUE(dialog.editor(Part::Subject, "LXR"));
    EXPECT_TRUE(dialog.editor(Part::Approval, "ZD11")); // the tax number
    EXPECT_FALSE(dialog.editor(Part::Subject, "NSBH"));
    EXPECT_TRUE(dialog.findChild<QPushButton *>("BitBtn1"));
    EXPECT_FALSE(dialog.findChild<QPushButton *>("BitBtn3"));
}

TEST_P(QualificationFormsTest, TheDialogShowsTheStateAndAsksBeforeATypedCodeDropsEdits)
{
    // Only the first opinion is signed, by someone other than the current operator, and SHR is not
    // set. That locks the first signature and leaves the second, and the audit, open.
    db().exec("insert into GSP_FirstEnterprise(DWBM,QYLX,YJ1,QZ1,RQ1) values('G01',2,'同意','张三','2024-03-01')");
    TFormGSP_FirstEnterPrise dialog(nullptr, "G01");
    EXPECT_EQ(dialog.stMessage->text(), QString("未审核"));
    EXPECT_EQ(dialog.ComboBox_QYLX->currentText(), QString("批发企业"));
    // btQZ counts from 0 while the fields count from 1: btQZ[0] goes with QZ1 and YJ1, btQZ[1]
    // with the second signature.
    EXPECT_FALSE(dialog.btQZ[0]->isEnabled()); // signed by another
    EXPECT_TRUE(qobject_cast<QLineEdit *>(dialog.editor(Part::Approval, "YJ1"))->isReadOnly());
    EXPECT_TRUE(dialog.btQZ[1]->isEnabled());
    EXPECT_TRUE(dialog.btOK->isEnabled());
    EXPECT_FALSE(dialog.btNotOK->isEnabled());

    auto *address = qobject_cast<QLineEdit *>(dialog.editor(Part::Subject, "DZ"));
    // This edit is left unsaved on purpose: it is what the keystroke in the code box below would
    // drop.
    address->setText("杭州市");
    prompter().clear();
    QTest::keyClick(dialog.Edit_BM, Qt::Key_X); // answered No: the record stays
    EXPECT_EQ(prompter().last(), QString("数据没有保存，您确信要退出吗"));
    EXPECT_EQ(dialog.approval().code(), QString("G01"));
    // The typed X must not stay in the box either, or it would show a code other than the record
    // loaded.
    EXPECT_EQ(dialog.Edit_BM->text(), QString("G01"));

    // The audit is written behind the first dialog's back, so a second dialog is constructed to
    // read the new state.
    db().exec("update GSP_FirstEnterprise set SHR='管理员' where DWBM='G01'");
    TFormGSP_FirstEnterPrise audited(nullptr, "G01");
    EXPECT_EQ(audited.stMessage->text(), QString("已审核"));
    EXPECT_FALSE(audited.btOK->isEnabled());
    EXPECT_TRUE(audited.btNotOK->isEnabled());
    EXPECT_FALSE(audited.btDelete->isEnabled());
    EXPECT_FALSE(audited.editor(Part::Approval, "ZD7")->isEnabled());
    EXPECT_FALSE(audited.btChoiceJyfw->isEnabled());
    EXPECT_TRUE(audited.pictureButton(3)->isEnabled()); // pictures can still be viewed
    EXPECT_TRUE(audited.pictureButton(90));
}

TEST_P(QualificationFormsTest, PicturesOfAnAuditedRecordAreOnlyViewedAndShownStamped)
{
    db().exec("insert into GSP_FirstEnterprise(DWBM,SHR) values('G01','管理员')");
    db().exec("insert into GSP_FirstEnterprisePic(ID,PIC32) values('G01',?)", {vmtest::Jpeg(60, 60)});
    // The approval dialog is declared before the picture dialog, which works on its approval
    // object; locals are destroyed in reverse order, so the approval outlives its user.
    // openPictures() is called before the picture dialog is built.
    TFormGSP_FirstEnterPrise dialog(nullptr, "G01");
    dialog.approval().openPictures();
    // The "3" picks the certificate, and the slot number completes the field name: slot 2 of
    // certificate 3 is PIC32. In slotButton the first argument is the slot, counted from 1, and
    // the second the action, counted from 0.
    TFormGSP_CertificatesPic pictures(&dialog, "3", dialog.approval());
    EXPECT_EQ(pictures.windowTitle(), QString("[工商营业执照]图片"));
    EXPECT_FALSE(pictures.slotButton(2, 0)->isEnabled()); // 拍照
    EXPECT_FALSE(pictures.slotButton(2, 1)->isEnabled()); // 选择
    EXPECT_TRUE(pictures.slotButton(2, 2)->isEnabled());  // 浏览
    EXPECT_FALSE(pictures.slotButton(2, 3)->isEnabled()); // 删除
    EXPECT_FALSE(pictures.slotButton(1, 2)->isEnabled()); // an empty slot has nothing to view
    // QImage treats a different pixel format as a difference. Converting first keeps the format
    // alone from satisfying the inequality below.
    const QImage stored = QImage::fromData(dialog.approval().picture("PIC32")).convertToFormat(QImage::Format_RGB32);
    const QImage shown = pictures.shownPicture(2);
    EXPECT_EQ(shown.size(), stored.size());
    EXPECT_NE(shown, stored); // the stamp is drawn on what is shown
    // The stamp must stay on the displayed copy: the bytes held by the approval still equal those
    // in the database.
    EXPECT_EQ(dialog.approval().picture("PIC32"),
              db().scalar("select PIC32 from GSP_FirstEnterprisePic where ID='G01'").toByteArray());
}

TEST_P(QualificationFormsTest, AChosenPictureFileIsStoredAsJpegWhateverItsFormat)
{
    QTemporaryDir folder;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = folder.filePath("licence.png");
    ASSERT_TRUE(image.save(png, "PNG"));
    // Plain text under a .jpg name: the contents, not the extension, must decide whether a file is
    // accepted.
    QFile text(folder.filePath("notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    TFormGSP_FirstEnterPrise dialog(nullptr, "G01");
    dialog.approval().openPictures();
    TFormGSP_CertificatesPic pictures(&dialog, "3", dialog.approval());
    TCapture::PictureDialogs &dialogs = TCapture::Dialogs();
    const auto realOpen = dialogs.open;
    QString chosen;
    // The file dialog is replaced by a lambda that holds a reference to the local chosen, so
    // changing chosen changes the next answer. The hook is shared and must be put back before this
    // function ends. Use EXPECT, not ASSERT, until then: a failing ASSERT returns at once and
    // would leave the hook pointing at a dead variable.
    dialogs.open = [&chosen](const QString &, const QString &) { return chosen; };
    chosen = text.fileName();
    pictures.btChoice1Click(1);
    EXPECT_TRUE(dialog.approval().picture("PIC31").isEmpty());
    chosen = png;
    pictures.btChoice1Click(1);
    dialogs.open = realOpen;
    const QByteArray stored = dialog.approval().picture("PIC31");
    EXPECT_TRUE(stored.startsWith("\xFF\xD8")) << "stored as JPEG";
    // JPEG is lossy, so the size is compared and not the pixels.
    EXPECT_EQ(QImage::fromData(stored, "JPG").size(), QSize(40, 30));
    EXPECT_TRUE(pictures.slotButton(1, 2)->isEnabled()); // 浏览
}

TEST_P(QualificationFormsTest, TheStorageConditionOfAnAuditedDrugStaysOpen)
{
    db().exec("insert into BM_YP(BM,MC,CCTJ,LB,QY_FLAG) values('Y1','阿莫西林','常温','01','T')");
    db().exec("insert into GSP_FirstMedicine(YPBM,SHR) values('Y1','管理员')");
    TFormGSP_FirstMedicine dialog(nullptr, "Y1");
    EXPECT_EQ(dialog.stMessage->text(), QString("已审核"));
    // The audit locks the drug's name and every signature, yet the storage condition and the
    // capture button remain usable.
    EXPECT_TRUE(dialog.DBComboBox_CCTJ->isEnabled());
    EXPECT_EQ(dialog.DBComboBox_CCTJ->currentText(), QString("常温"));
    EXPECT_FALSE(dialog.editor(Part::Subject, "MC")->isEnabled());
    for (QPushButton *sign : dialog.btQZ)
        EXPECT_FALSE(sign->isEnabled());
    EXPECT_TRUE(dialog.btCapture->isEnabled());
}

TEST_P(QualificationFormsTest, TheWarningWindowsKeepTheirDaysInTheSettings)
{
    // Each window has a key of its own, so the second pass still starts at 30 although the first
    // has stored abc.
    for (const auto &[item, key] : {std::pair{"GSP_ZJGQTX_QY", "Certificates_Alert_Days_QY"},
                                    std::pair{"GSP_ZJGQTX_BM", "Certificates_Alert_Days_BM"}}) {
        SCOPED_TRACE(item);
        const TWindowEntry *entry = WindowRegistry::instance().find(item);
        ASSERT_TRUE(entry && entry->Create);
        std::unique_ptr<QWidget> window(entry->Create());
        auto *warnings = qobject_cast<TFormGSP_ZJGQTX *>(window.get());
        ASSERT_TRUE(warnings);
        EXPECT_EQ(warnings->Edit1->text(), QString("30"));
        warnings->Edit1->setText("abc");
        // Summing up with a day count that is no number must raise no message.
        warnings->tbHZClick();
        EXPECT_TRUE(prompter().empty());
        window->close();
        // The text is kept as typed, not converted to a number, and is looked up only once the
        // window has closed.
        EXPECT_EQ(env->dm().DefaultIni->ReadString("Public", key), QString("abc"));
    }
}

TEST_P(QualificationFormsTest, TheSupplierStaffListTogglesItsAuditButtonWithTheRow)
{
    // One person is unaudited and one audited, so moving between the rows has to change the
    // button's caption.
    db().exec("insert into GSP_RYZZ(DWBM,DWMC,XM,SHR) values('G01','华东医药','李四',''),('G01','华东医药','王五','管理员')");
    const TWindowEntry *entry = WindowRegistry::instance().find("GSP_GHFRYZZ");
    ASSERT_TRUE(entry && entry->Create);
    std::unique_ptr<QWidget> window(entry->Create());
    auto *list = qobject_cast<TFormGSP_List *>(window.get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QString("供货方人员资质"));
    auto *audit = list->findChild<QAction *>("btAudit");
    ASSERT_TRUE(audit);
    list->tbHZClick();
    ASSERT_EQ(list->list().rows().rowCount(), 2);
    list->list().rows().setCurrentRow(0);
    EXPECT_EQ(audit->text(), QString("审核[S]"));
    list->list().rows().setCurrentRow(1);
    EXPECT_EQ(audit->text(), QString("取消审核[Q]"));
    // The button acts on the current row. Without going back to row 0 it would cancel 王五's audit
    // instead of auditing 李四.
    list->list().rows().setCurrentRow(0);
    audit->trigger();
    EXPECT_EQ(prompter().last(), QString("审核成功！"));
    // The list must still stand on the same person after the audit, or the next click would hit
    // someone else.
    EXPECT_EQ(list->list().rows().value(list->list().rows().currentRow(), "XM").toString(), QString("李四"));
    EXPECT_EQ(audit->text(), QString("取消审核[Q]"));
    EXPECT_EQ(audit->iconText(), QString("取消审核[Q]")); // the tool bar's button follows too

    TFormGSP_Add dialog(*Gsp::RecordOfItem("GSP_GHFRYZZ"), nullptr, nullptr);
    for (const char *button : {"btChoiceWLDW", "btChoice1", "btChoice2"})
        EXPECT_TRUE(dialog.findChild<QPushButton *>(button)) << button;
}

TEST_P(QualificationFormsTest, TheProductListsBoxesLookTheirTextUpAndShowTheName)
{
    db().exec("insert into BM_YP(BM,MC,JP,LB,QY_FLAG) values('Y1','阿莫西林','AMXL','01','T')");
    const TWindowEntry *entry = WindowRegistry::instance().find("GSP_GHFPZGL");
    ASSERT_TRUE(entry && entry->Create);
    std::unique_ptr<QWidget> window(entry->Create());
    // A widget takes the keyboard focus only once its window is shown, and the boxes below are
    // given it.
    window->show();
    const struct {
        const char *box, *typed, *code, *name, *warning;
    } cases[] = {{"Edit_WLDW", "hdyy", "G01", "华东医药", ""},
                 {"Edit_WLDW", "无此单位", "", "", "无符合条件的往来单位！"},
                 {"Edit_YPBM", "amxl", "Y1", "阿莫西林", ""},
                 {"Edit_YPBM", "青霉素", "", "", "无符合条件的药品！"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto *box = window->findChild<QLineEdit *>(c.box);
        ASSERT_TRUE(box);
        // The names are built from the box's own: dropping the five characters of Edit_ leaves
        // WLDW, giving the label stWLDWMC and the button btWLDW.
        auto *name = window->findChild<QLabel *>(QString("st") + QString(c.box).mid(5) + "MC");
        ASSERT_TRUE(name);
        EXPECT_TRUE(window->findChild<QToolButton *>(QString("bt") + QString(c.box).mid(5)));
        prompter().clear();
        box->setFocus();
        box->setText(QString(c.typed)); // as typed: QTest types no Chinese
        // setText() resets the modified flag, so it has to be set afterwards for the text to pass
        // as typed by the user.
        box->setModified(true);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->text(), QString(c.code));
        EXPECT_EQ(name->text(), QString(c.name));
        EXPECT_EQ(prompter().last(), QString(c.warning));
    }
}

TEST_P(QualificationFormsTest, TheSpecialDrugPickListTicksTheNamedCategoriesAndNeedsOne)
{
    // Any categories already present are removed, so the rows are exactly these three and row 2 is
    // known to be 精神药品.
    db().exec("delete from BM_TSFL");
    db().exec("insert into BM_TSFL(BM,MC,QY_FLAG) values('01','含麻黄碱类复方制剂','T'),('02','感冒药','T'),('03','精神药品','T')");
    // The names are given in the reverse of the table's order; the ticks are then collected row by
    // row, so they come back in table order.
    TFormChoiceTsyp pick(nullptr, "感冒药、含麻黄碱类复方制剂");
    EXPECT_EQ(pick.windowTitle(), QString("<<特殊药品分类>>选择"));
    QStringList ticked;
    for (int r = 0; r < pick.choice().rows().rowCount(); ++r)
        if (pick.choice().ticked(r))
            ticked << pick.choice().rows().value(r, "MC").toString();
    EXPECT_EQ(ticked, (QStringList{"含麻黄碱类复方制剂", "感冒药"}));
    for (int r = 0; r < pick.choice().rows().rowCount(); ++r)
        pick.choice().setTicked(r, false);
    pick.btOKClick();
    // This result() is the text of the chosen names, not QDialog's number, and stays empty while
    // nothing is accepted.
    EXPECT_EQ(pick.result(), QString()); // nothing ticked: it stays open
    pick.choice().setTicked(2, true);
    pick.btOKClick();
    EXPECT_EQ(pick.result(), QString("精神药品"));
}

} // namespace

// TEST_P cases run only when instantiated. The fixture lives in the unnamed namespace, so this has
// to stand in the same source file, after the class.
VM_INSTANTIATE_DB_TEST(QualificationFormsTest);
