// The prescription windows offscreen: the form by state and mode, its review, print and
// pictures; the review dialogs; the pick list; the veterinary choice.
#include "MD5.h"
#include "Prescription.h"
#include "forms/PrescriptionWindows.h"
#include "forms/ShowPicForm.h"
#include "forms/XS_CF_AddForm.h"
#include "forms/XS_CF_Audit1Form.h"
#include "forms/XS_CF_ChoiceForm.h"

#include "DataModule.h"
#include "TestEnv.h"
#include "TestImages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

/// Types text (Chinese included) as a clerk's keyboard would.
void type(QWidget *w, const QString &text)
{
    // The text travels in one key press without a key code, as QTest::keyClicks cannot map Chinese
    // characters to keys. The receiving edit inserts the whole string at once.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

// Fixture for the prescription windows on a SQLite environment. Tests store rows or settings
// first, construct a window, and replace its hooks for camera, viewer, printer and review with
// lambdas. They then click buttons found by object name and check widgets, prompts and the stored
// row.
class PrescriptionFormsTest : public testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite, true);
        // The stored prescriptions and the pharmacist row carry this same department.
        env->dm().SessionOperator.Department = "01";
        // Starting value for each test; the review test overwrites it before it builds its forms.
        ini("SFLX", "1");
        ini("YZLX", "1");
    }
    void TearDown() override { env.reset(); }
    // Writes to the CFD section only; settings of other sections are written directly.
    void ini(const char *key, const QString &value) { env->dm().DefaultIni->WriteString("CFD", key, value); }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    // Returns null if there is no child of that type and name, which the veterinary test uses to
    // prove a field absent.
    template <class T> T *child(QWidget &w, const char *name) { return w.findChild<T *>(QString::fromLatin1(name)); }
    // Stores a prescription with one drug line. The state goes to SFZT and sh to SH; a reviewed
    // one is stored as "4" with "T".
    void stored(const QString &id, const QString &state, const QString &sh = "F")
    {
        // The placeholders take id, state, sh and the time in that order. The date is fixed at 1
        // June 2024, which the pick list test has to select.
        db().exec("insert into CFD_ZB(ID,XM,XB,DH,CFLY,CFLX,CFYS,TPRY,ZDJG,SFZT,ZDR,BMBM,SH,YY,YJ,RQ) "
                  "values(?,'李四','男','1','门诊','西药处方','王医生','赵调配','感冒',?,'管理员','01',?,'F','F',?)",
                  {id, state, sh, QDateTime(QDate(2024, 6, 1), QTime(9, 0))});
        db().exec("insert into CFD_MX(ID,NB,YPBM,YPMC,ZL) values(?,1,'Y1','甲药',2)", {id});
    }
    // Saves a picture of the window only if VM_SHOTS names a directory; otherwise it does nothing,
    // so the tests do not depend on it.
    void shot(QWidget &w, const char *name)
    {
        if (const QByteArray dir = qgetenv("VM_SHOTS"); !dir.isEmpty())
            w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name)));
    }
    std::unique_ptr<vmtest::TestEnv> env;
};

TEST_F(PrescriptionFormsTest, ANewPrescriptionIsTypedAndSaved)
{
    // An empty prescription number opens a new prescription; tests that pass an id open the stored
    // one.
    TFormXS_CF_Add form(nullptr, nullptr, QString(), QString(), 0);
    form.show();
    auto *id = child<QLineEdit>(form, "Edit_ID");
    // Fatal, since the pointer is used right after and is null if the field is not found.
    ASSERT_TRUE(id);
    EXPECT_EQ(id->text(), form.record().numberText());
    EXPECT_TRUE(form.record().isNew());
    EXPECT_TRUE(child<QPushButton>(form, "btSave1")->isVisible());
    EXPECT_EQ(child<QPushButton>(form, "btSubmit")->text(), "审方[&A]");
    EXPECT_EQ(child<QComboBox>(form, "DBComboBox_XB")->currentText(), "男");
    type(child<QLineEdit>(form, "DBEdit_XM"), "张三");
    // Typing adds to what a field holds, so it is emptied first and the saved value is exactly
    // 139.
    child<QLineEdit>(form, "DBEdit_DH")->clear();
    QTest::keyClicks(child<QLineEdit>(form, "DBEdit_DH"), "139");
    type(child<QLineEdit>(form, "DBEdit_ZDJG"), "发热");
    child<QComboBox>(form, "DBComboBox_CFLY")->setCurrentText("门诊");
    child<QComboBox>(form, "DBComboBox_CFLX")->setCurrentText("西药处方");
    child<QComboBox>(form, "DBComboBox_CFYS")->setCurrentText("王医生");
    child<QComboBox>(form, "DBComboBox_BL")->setCurrentText("15");
    shot(form, "FormXS_CF_Add.png");
    child<QPushButton>(form, "btSave1")->click();
    EXPECT_EQ(prompter().last(), "保存成功！");
    // Read back by the number shown on the form, which proves that the row was stored under it.
    const Db::Row row = db().first("select * from CFD_ZB where ID=?", {id->text()});
    EXPECT_DOUBLE_EQ(row.number("BL"), 15);
    EXPECT_EQ(row.text("XM"), "张三");
    EXPECT_EQ(row.text("DH"), "139");
    EXPECT_EQ(row.text("CFYS"), "王医生");
    EXPECT_EQ(row.text("SFZT"), "1");
    // A cleared ratio stores none rather than a text the number column refuses.
    child<QComboBox>(form, "DBComboBox_BL")->setCurrentText("");
    child<QPushButton>(form, "btSave1")->click();
    EXPECT_EQ(prompter().last(), "保存成功！");
    // The second save works on the same row: its ratio of 15 is gone and the column is null, not
    // zero.
    EXPECT_TRUE(db().scalar("select BL from CFD_ZB where ID=?", {id->text()}).isNull());
}

TEST_F(PrescriptionFormsTest, ATypedDrugCodeEntersTheDrugOrIsRefused)
{
    env->dm().GlobalSettings.ALLOW_FKC = true;
    // Takes the first enabled drug from the test data, so the test is not tied to one particular
    // code.
    const QString code = db().scalar("select BM from BM_YP where QY_FLAG='T' order by BM").toString();
    const QString name = db().scalar("select MC from BM_YP where BM=?", {code}).toString();
    TFormXS_CF_Add form(nullptr, nullptr, QString(), QString(), 0);
    form.show();
    auto *grid = child<QTableView>(form, "DBGridEh1");
    QAbstractItemModel *m = grid->model();
    // Setting data through the model stands in for finishing a cell edit. Column 1 takes the typed
    // code and column 2 shows the drug's name.
    m->setData(m->index(0, 1), "没有这个药");
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");
    // A refused entry leaves the line without a drug; the same cell then accepts a valid code.
    EXPECT_TRUE(form.record().lines().value(0, "YPBM").toString().isEmpty());
    m->setData(m->index(0, 1), code);
    EXPECT_EQ(form.record().lines().value(0, "YPBM").toString(), code);
    EXPECT_EQ(m->data(m->index(0, 2)).toString(), name);
    // The name follows from the code, so the clerk cannot type over it.
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(PrescriptionFormsTest, AReviewedPrescriptionIsFixedButPrints)
{
    stored("CF1", "4", "T");
    // Only the first slot gets a picture, so its browse button must be enabled while the second
    // one's stays disabled.
    db().exec("update CFD_ZB set PIC1=? where ID='CF1'", {vmtest::Jpeg(120, 90)});
    TFormXS_CF_Add form(nullptr, nullptr, QString(), "CF1", 0);
    form.show();
    EXPECT_FALSE(child<QPushButton>(form, "btSave1")->isVisible());
    EXPECT_FALSE(child<QPushButton>(form, "btSubmit")->isVisible());
    EXPECT_FALSE(child<QLineEdit>(form, "DBEdit_XM")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form, "btCapture1")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form, "btDelete1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(form, "btBrowse1")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form, "btBrowse2")->isEnabled());
    auto *grid = child<QTableView>(form, "DBGridEh1");
    // The drug column, editable on a new prescription, is locked here as well.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 1)) & Qt::ItemIsEditable);

    bool stamped = false;
    // Replaces the viewer window, so the click returns at once; only the stamp flag is kept.
    form.showPicture = [&stamped](const QByteArray &, bool s) { stamped = s; };
    child<QPushButton>(form, "btBrowse1")->click();
    EXPECT_TRUE(stamped);

    // Starts at 0, so a print that never reaches the hook is noticed.
    int printed = 0;
    form.printDocument = [&printed](const Report::Document &doc, bool) {
        printed = doc.pageCount();
        // Returning true reports a successful print, after which the form shows its completion
        // message.
        return true;
    };
    child<QPushButton>(form, "btPrint")->click();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(prompter().last(), "打印完成！");
}

TEST_F(PrescriptionFormsTest, TheReviewButtonSavesReviewsAndCloses)
{
    // One case per way of reviewing. The review setting, form mode and starting state go in; the
    // button caption and the pharmacist's name stored in SFYS are expected out.
    struct Case {
        const char *reviewMode;
        int formMode;
        QString state, caption, pharmacist;
    } cases[] = {
        {"1", 0, "2", "审方[&A]", "钱药师"},
        {"0", 1, "3", "审批意见[&A]", "管理员"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // A new id per case, CF1 then CF2, keeps the second insert apart from the first row.
        const QString id = "CF" + QString::number(++n);
        stored(id, c.state);
        // Written before the form is constructed, so the form opens under the case's own mode.
        ini("SFLX", c.reviewMode);
        TFormXS_CF_Add form(nullptr, nullptr, QString(), id, c.formMode);
        form.show();
        auto *submit = child<QPushButton>(form, "btSubmit");
        EXPECT_EQ(submit->text(), c.caption);
        // Both cases get this same result, yet different names are expected: 钱药师 in the first and
        // 管理员 in the second. The stored name therefore depends on the mode, not on the result
        // alone.
        const PrescriptionReviewResult result{"4", "同意", "钱药师", "GJ1"};
        // Both hooks are set, so the form itself decides which one it calls and no real dialog can
        // block the test.
        form.onSiteReview = [&result] { return std::optional(result); };
        form.remoteReview = [&result] { return std::optional(result); };
        submit->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        const Db::Row row = db().first("select * from CFD_ZB where ID=?", {id});
        EXPECT_EQ(row.text("SFZT"), "4");
        EXPECT_EQ(row.text("SH"), "T");
        EXPECT_EQ(row.text("SFYS"), c.pharmacist);
        EXPECT_EQ(row.text("GJBM"), "GJ1");
    }
    // Cancelling the on-site review keeps the form open and the state.
    stored("CF9", "1");
    // The last case left this at "0", so it is set back for the on-site review.
    ini("SFLX", "1");
    TFormXS_CF_Add form(nullptr, nullptr, QString(), "CF9", 0);
    form.show();
    // An empty optional is how a review reports that it was cancelled.
    form.onSiteReview = [] { return std::optional<PrescriptionReviewResult>(); };
    child<QPushButton>(form, "btSubmit")->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(db().scalar("select SFZT from CFD_ZB where ID='CF9'").toString(), "1");
}

TEST_F(PrescriptionFormsTest, PictureButtonsFollowTheirSlot)
{
    TFormXS_CF_Add form(nullptr, nullptr, QString(), QString(), 0);
    form.show();
    // Slots count from 1, so 0 means that the camera was not asked.
    int asked = 0;
    form.takePicture = [&asked](int slot) {
        asked = slot;
        return vmtest::Jpeg(120, 90);
    };
    form.choosePicture = [] { return QByteArray(); }; // cancelled
    child<QPushButton>(form, "btCapture3")->click();
    EXPECT_EQ(asked, 3);
    // The record and the buttons are checked separately, because a picture could be stored without
    // the buttons being refreshed.
    EXPECT_TRUE(form.record().canBrowse(3));
    EXPECT_TRUE(child<QPushButton>(form, "btBrowse3")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(form, "btDelete3")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form, "btBrowse2")->isEnabled());
    // The chooser returns no bytes, so the second slot must remain empty.
    child<QPushButton>(form, "btChoice2")->click();
    EXPECT_FALSE(form.record().canBrowse(2));
    // Starts as true, so a false afterwards proves that the viewer was called and told not to
    // stamp.
    bool stamped = true;
    form.showPicture = [&stamped](const QByteArray &, bool s) { stamped = s; };
    child<QPushButton>(form, "btBrowse3")->click();
    EXPECT_FALSE(stamped); // not reviewed yet
    child<QPushButton>(form, "btDelete3")->click();
    EXPECT_FALSE(form.record().canBrowse(3));
    EXPECT_FALSE(child<QPushButton>(form, "btBrowse3")->isEnabled());
}

TEST_F(PrescriptionFormsTest, TheStampIsDrawnOnTheViewersPicture)
{
    // Both images come from the same decoded JPEG, so any difference in pixels is due to the
    // stamp.
    const QImage plain = QImage::fromData(vmtest::Jpeg(120, 90));
    const QImage stamped = TFormShowPic::Stamped(plain);
    EXPECT_EQ(stamped.size(), plain.size());
    // Images in different formats compare as unequal even with the same picture, so both are
    // converted to one format first.
    EXPECT_NE(stamped.convertToFormat(QImage::Format_RGB32), plain.convertToFormat(QImage::Format_RGB32));
    TFormShowPic viewer(nullptr, vmtest::Jpeg(120, 90), true);
    EXPECT_EQ(viewer.image().size(), plain.size());
}

TEST_F(PrescriptionFormsTest, TheOnSiteDialogListsThePharmacistsAndChecksThePassword)
{
    // The MM column holds the MD5 hex of the password, while the dialog is given the plain text.
    db().exec("insert into BM_YG(BM,MC,BMBM,GW,ZC,MM,GJBM) values('Y01','钱药师','01','处方审核岗','药师',?,'GJ1')",
              {MD5::Md5Hex("abc")});
    TFormXS_CF_Audit1 dialog(nullptr, "01", "西药处方", Prescription::VerifyMode::Password);
    dialog.show();
    auto *names = child<QComboBox>(dialog, "ComboBox_SFYS");
    EXPECT_EQ(names->currentText(), "钱药师");
    auto *password = child<QLineEdit>(dialog, "Edit_MM");
    // A child counts as visible only once its window is shown, so show() has to come before this
    // check.
    EXPECT_TRUE(password->isVisible());
    QTest::keyClicks(password, "abd");
    child<QPushButton>(dialog, "btOK")->click();
    EXPECT_EQ(prompter().last(), "密码错,请重新填写！");
    // A wrong password leaves the dialog undecided, so the pharmacist can try again in the same
    // window.
    EXPECT_EQ(dialog.result(), 0);
    // Without this the second attempt would read "abdabc" and be refused too.
    password->clear();
    QTest::keyClicks(password, "abc");
    child<QPushButton>(dialog, "btOK")->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.reviewResult().state, "4");
    // The code comes from the GJBM column of the pharmacist's row.
    EXPECT_EQ(dialog.reviewResult().nationalCode, "GJ1");

    TFormXS_CF_Audit1 finger(nullptr, "01", "西药处方", Prescription::VerifyMode::Fingerprint);
    finger.show();
    EXPECT_FALSE(child<QLineEdit>(finger, "Edit_MM")->isVisible());
}

TEST_F(PrescriptionFormsTest, ThePickListChoosesAReviewedPrescription)
{
    // One prescription awaiting review and one already reviewed, to compare what the list allows
    // for each.
    stored("CF1", "1");
    stored("CF4", "4");
    // Without an AppId the fetch button is hidden.
    env->dm().GlobalSettings.AppId.clear();
    TFormXS_CF_Choice dialog(nullptr, nullptr, "K001");
    dialog.show();
    EXPECT_FALSE(child<QPushButton>(dialog, "btFetch")->isVisible());
    // The list shows the working date's prescriptions; open the day of the test rows.
    dialog.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2024, 6, 1));
    dialog.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2024, 6, 1));
    // Runs the query again for the chosen dates; both ends are set to the same day, so that whole
    // day must be included for the 9:00 rows to appear.
    dialog.btQueryClick();
    ASSERT_EQ(dialog.list().rows().rowCount(), 2);
    // The current row is CF4, the reviewed one, although CF1 stands in row 0. It may be chosen,
    // and its edit button reads as viewing.
    EXPECT_EQ(dialog.list().rows().value(dialog.list().rows().currentRow(), "ID").toString(), "CF4");
    EXPECT_TRUE(child<QPushButton>(dialog, "btChoose")->isEnabled());
    EXPECT_EQ(child<QPushButton>(dialog, "btEdit")->text(), "调阅[&L]");
    shot(dialog, "FormXS_CF_Choice.png");

    // A value that the dialog would not pass, so an empty argument can be told from a hook that
    // was never called.
    QString patient = "unset", number = "unset";
    dialog.openPrescription = [&](const QString &p, const QString &n) {
        patient = p;
        number = n;
    };
    child<QPushButton>(dialog, "btAdd")->click();
    // Adding passes the patient on with no number, while editing below passes the number with no
    // patient.
    EXPECT_EQ(patient, "K001");
    EXPECT_EQ(number, "");

    // Moves to CF1, still in state "1": it cannot be chosen, and the edit button changes its
    // caption.
    dialog.list().rows().setCurrentRow(0);
    EXPECT_FALSE(child<QPushButton>(dialog, "btChoose")->isEnabled());
    EXPECT_EQ(child<QPushButton>(dialog, "btEdit")->text(), "编辑[&M]");
    child<QPushButton>(dialog, "btEdit")->click();
    EXPECT_EQ(patient, "");
    EXPECT_EQ(number, "CF1");

    // Goes back by number rather than by row, since only a reviewed prescription can be chosen.
    dialog.list().locate("CF4");
    child<QPushButton>(dialog, "btChoose")->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.pickResult().id, "CF4");
}

TEST_F(PrescriptionFormsTest, AVeterinaryInstallationUsesTheTwin)
{
    // Checked before the settings change as well, which shows that the answer comes from the
    // settings and is read anew on the next call.
    EXPECT_FALSE(Prescription::IsVeterinary());
    env->dm().DefaultIni->WriteString("Public", "SoftType", "1");
    env->dm().DefaultIni->WriteString("Public", "SoftName1", "兽药管理系统");
    EXPECT_TRUE(Prescription::IsVeterinary());
    TFormXS_CF_Add_SY form(nullptr, nullptr, QString(), QString(), 0);
    form.show();
    EXPECT_TRUE(form.record().veterinary());
    EXPECT_TRUE(child<QLineEdit>(form, "DBEdit_CB"));
    // The human prescription's combo box for XB must not exist here at all, which is more than
    // being hidden.
    EXPECT_FALSE(child<QComboBox>(form, "DBComboBox_XB"));
    auto *grid = child<QTableView>(form, "DBGridEh1");
    // Checks the header by its fixed column index, so moving columns in the veterinary grid breaks
    // this line.
    EXPECT_EQ(grid->model()->headerData(8, Qt::Horizontal).toString(), "数量");
    shot(form, "FormXS_CF_Add_SY.png");
}

} // namespace
