// The handover window as a cashier uses it: the successor and password, 确认交班, closing hands
// the program over, and the next sale at the counter is made under the successor's name.
#include "SalesTestBase.h"

#include "MD5.h"
#include "forms/ShiftHandoverForms.h"
#include "forms/XS_XSD_POSForm.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Plays one handover from start to finish and then opens the counter to see who is signed in. The
// outgoing cashier has one cash sale on the shift, and the successor has a password and rights of
// their own.
class ShiftHandoverFormsTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        auto &op = env->dm().SessionOperator;
        op.Code = "Y01";
        op.Name = "王收银";
        op.LoginName = "admin";
        env->dm().WorkDate = QDate::currentDate();
        // MM holds the MD5 hex of the password, while the test types the plain text "secret" into
        // the window.
        db().exec("insert into BM_YG(BM,MC,BMBM,DLMC,MM,QY_FLAG,CSJE,QX_DJ) values"
                  "('Y01','王收银','01','wsy','','T',0,''),('Y02','李接班','01','ljb',?,'T',0,?)",
                  {MD5::Md5Hex("secret"), QString("'XSD1','XSD2','XSD6'")});
        // SHR names the outgoing cashier, which ties the sale to this shift; its 12.5 in cash
        // appears in the window as 12.50.
        db().exec("insert into XSD_ZB(ID,RQ,SHR,SH,YJS,EJS,WJS) values('S1',?,'王收银','T',12.5,12.5,0)",
                  {QDateTime::currentDateTime()});
        db().exec("insert into XSD_JS(ID,XH,BM,MC,LX,JSJE) values('S1',1,'01','现金',0,12.5)");
    }
};

TEST_P(ShiftHandoverFormsTest, TheSuccessorTakesOverTheCounter)
{
    {
        // The window has a scope of its own, so it is closed and destroyed before the counter is
        // opened.
        TFormXS_JBD form(nullptr, ShiftHandoverPlace::Counter);
        EXPECT_EQ(form.windowTitle(), "交接班单-王收银");
        EXPECT_EQ(form.edYYJE->text(), "12.50");
        EXPECT_FALSE(form.btPrint->isEnabled());
        form.show();
        // Looked up by employee code, so the order of the list does not matter.
        form.DBLookupComboboxEh_GBR->setCurrentIndex(form.DBLookupComboboxEh_GBR->findData("Y02"));
        EXPECT_EQ(form.edGBR->text(), "李接班");
        // A screenshot is saved only when VM_SHOTS names a folder; the checks do not depend on it.
        if (const QByteArray dir = qgetenv("VM_SHOTS"); !dir.isEmpty())
            form.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("handover.png"));
        QTest::keyClicks(form.Edit_Password, "secret");
        // The answer is queued first because the question comes up inside click().
        prompter().answer(PromptButton::Yes);
        form.btJB->click();
        EXPECT_EQ(prompter().last(), "交(接)班成功！");
        EXPECT_FALSE(form.btJB->isEnabled());
        EXPECT_TRUE(form.btPrint->isEnabled());
        EXPECT_EQ(env->dm().SessionOperator.Name, "王收银"); // the switch comes with the close
        // Even a rejected window reports Accepted once the handover is done, so the caller can
        // tell that the operator has changed.
        form.reject();
        EXPECT_EQ(form.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(env->dm().SessionOperator.Name, "李接班");
    // The sale now carries a handover number, which marks it as settled with this shift.
    EXPECT_EQ(db().scalar("select ID_JBD from XSD_ZB where ID='S1'").toString().isEmpty(), false);

    TFormXS_XSD_POS counter;
    counter.show();
    // On failure the last prompt is printed, as it tells why no new sale was opened.
    ASSERT_TRUE(counter.model().isNew()) << prompter().last().toStdString();
    EXPECT_EQ(counter.model().header().text("ZDR"), "李接班");
}

VM_INSTANTIATE_DB_TEST(ShiftHandoverFormsTest);
