// The manager and the registration as windows: the buttons follow the current row, the reminder
// plays its sound while newer submissions wait (a missing file plays nothing), double-click
// offers the header edit only with its right, and the registration attaches the chosen
// prescription to the current sale.
#include "SalesTestBase.h"

#include "IniFile.h"
#include "forms/PrescriptionManagerForms.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

// Drives the two windows through their own handlers and buttons against a seeded database, once
// for each database the macro at the end supplies. prepare() signs in an operator and stores two
// prescriptions, and each test then builds its form, so settings and rows written before the
// constructor are what the form starts from. Public callbacks such as playSound, editHeader and
// choosePrescription are replaced with lambdas that record their argument, which keeps sound and
// further windows out of the run.
class PrescriptionManagerFormsTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        auto &op = env->dm().SessionOperator;
        op.Code = "Y01";
        op.Name = "王药师";
        op.LoginName = "admin";
        env->dm().WorkDate = QDate::currentDate();
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG,GW) values('Y01','王药师','01','T','处方审核岗')");
        // CF01 is unsubmitted (SFZT 1) and made by the signed-in operator; CF02 is submitted (SFZT
        // 2) and made by someone else. CF02 is also 30 seconds newer, and the tests count on it
        // being the last row and so the current one when a form opens.
        db().exec("insert into CFD_ZB(ID,RQ,SFZT,XM,ZDR,BMBM,SH) values('CF01',?,'1','张明','王药师','01','F'),"
                  "('CF02',?,'2','李四','别人','01','T')",
                  {QDateTime::currentDateTime().addSecs(-60), QDateTime::currentDateTime().addSecs(-30)});
        env->dm().DefaultIni->WriteInteger("CFD", "SFLX", 0);
    }
};

TEST_P(PrescriptionManagerFormsTest, ButtonsFollowTheRowAndTheReminderPlaysItsSound)
{
    // JGSJ is in seconds while the timer wants milliseconds: "30" must come out as an interval of
    // 30000.
    env->dm().DefaultIni->WriteString("CFD", "JGSJ", "30");
    QDir(env->folder()).mkpath("Sound");
    // An empty file is enough, since playSound is replaced below and only the file's existence
    // matters.
    QFile sound(env->dm().programPath("Sound/你有新的处方了1.wav"));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    sound.close();

    TFormXS_CF_Manager form;
    QStringList played;
    form.playSound = [&played](const QString &file) { played << file; };
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 30000);
    ASSERT_EQ(form.manager().rows().rowCount(), 2);
    EXPECT_EQ(form.manager().currentId(), "CF02"); // the last row
    EXPECT_TRUE(form.btReceive->isEnabled());
    EXPECT_FALSE(form.btSubmit->isEnabled());
    EXPECT_EQ(form.btEdit->text(), "调阅[&L]");
    form.manager().locate("CF01");
    EXPECT_TRUE(form.btSubmit->isEnabled());
    EXPECT_FALSE(form.btAudit->isEnabled()); // remote mode
    EXPECT_EQ(form.btEdit->text(), "编辑[&M]");

    form.Timer1Timer();
    EXPECT_TRUE(played.isEmpty());
    // Five seconds ahead makes CF03 newer than anything the list has loaded. Both ticks play,
    // because the reminder repeats until the list is queried again.
    db().exec("insert into CFD_ZB(ID,RQ,SFZT,BMBM) values('CF03',?,'2','01')", {QDateTime::currentDateTime().addSecs(5)});
    form.Timer1Timer();
    form.Timer1Timer();
    EXPECT_EQ(played.size(), 2);
    // The query brings CF03 into the list, so the next tick finds nothing newer and the count
    // stays at 2.
    form.btQuery->click();
    form.Timer1Timer();
    EXPECT_EQ(played.size(), 2);

    sound.remove();
    // CF04 lies beyond CF03 (10 seconds against 5), so a reminder is due again and only the
    // removed file keeps it silent.
    db().exec("insert into CFD_ZB(ID,RQ,SFZT,BMBM) values('CF04',?,'2','01')", {QDateTime::currentDateTime().addSecs(10)});
    form.Timer1Timer();
    EXPECT_EQ(played.size(), 2); // a missing file plays nothing
}

TEST_P(PrescriptionManagerFormsTest, SubmittingFromTheWindowRequeriesTheList)
{
    TFormXS_CF_Manager form;
    form.manager().locate("CF01");
    form.btSubmit->click();
    EXPECT_EQ(prompter().last(), "【提交处方】成功！");
    // The list has been loaded again, so CF01 is located afresh before its status is read; it has
    // gone from 1 to 2.
    ASSERT_TRUE(form.manager().locate("CF01"));
    EXPECT_EQ(form.manager().rows().text("SFZT"), "2");
}

TEST_P(PrescriptionManagerFormsTest, DoubleClickOpensTheHeaderEditOnlyWithTheRight)
{
    // prepare() signs in as admin, so this test takes another login that holds just the department
    // right. Codes in the rights strings carry their own quotes.
    env->dm().SessionOperator.LoginName = "wys";
    env->dm().SessionOperator.QX_BM = "'01'";
    TFormXS_CF_Manager form;
    EXPECT_FALSE(form.manager().mayEditHeaders());
    QStringList opened;
    form.editHeader = [&opened](const QString &number) { opened << number; };
    form.DBGridEh1DblClick();
    EXPECT_TRUE(opened.isEmpty());

    // The right is granted before a second form is built, so the test does not depend on an open
    // form noticing the change.
    env->dm().SessionOperator.QX_QT = "'CFTZ'";
    TFormXS_CF_Manager allowed;
    allowed.editHeader = [&opened](const QString &number) { opened << number; };
    allowed.DBGridEh1DblClick();
    // Both forms write to the same list, so a single CF02 also proves that the first double-click
    // added nothing.
    EXPECT_EQ(opened, QStringList{"CF02"});
}

TEST_P(PrescriptionManagerFormsTest, TheRegistrationAttachesTheChosenPrescription)
{
    // Makes the drug on the sale's line a prescription drug, so that S1 is a sale to register a
    // prescription for.
    db().exec("update BM_YP set YPLX='处方药' where BM='Y001'");
    db().exec("insert into XSD_ZB(ID,RQ,SH,BMBM,DWBM) values('S1',?,'T','01','M01')", {QDateTime::currentDateTime()});
    db().exec("insert into XSD_MX(ID,XH,YPBM,YPMC,SL,JLDW,SCPH) values('S1',1,'Y001','阿莫西林胶囊',2,'盒','B1')");
    TFormXS_CF_BDCF form;
    QStringList asked;
    form.choosePrescription = [&asked](const QString &customer) {
        asked << customer;
        return QString("CF02");
    };
    form.tbHZClick();
    ASSERT_EQ(form.registration().bills().rowCount(), 1);
    // The caption tells whether the current sale has a prescription yet: 登记处方 before one is
    // attached, 重选处方 after.
    EXPECT_EQ(form.tbBD->text(), "登记处方[D]");
    form.tbBDClick();
    EXPECT_EQ(asked, QStringList{"M01"});
    EXPECT_EQ(form.tbBD->text(), "重选处方[C]");
    // Read from the database, to show that the choice was stored and not just displayed.
    EXPECT_EQ(db().scalar("select ID_CFD from XSD_ZB where ID='S1'").toString(), "CF02");
}

VM_INSTANTIATE_DB_TEST(PrescriptionManagerFormsTest);
