// The stock bill window: a loss typed by keyboard takes stock out at its audit, and every stock
// kind is reachable from the menu and the bill opener.
#include "forms/KC_BillForm.h"
#include "forms/StockWindows.h"

#include "OpenDJForm.h"
#include "StockBillTest.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Prepares one department with one warehouse, and one drug with a single batch of 20 at a cost of
// 2, worth 40. With one candidate at each step, the keyboard test never has to choose from a list.
class TFormKC_BillTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        // The new bill takes its warehouse from the operator's department, so this has to match
        // the BMBM of the warehouse below.
        env->dm().SessionOperator.Department = "01";
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
        db().exec("delete from BM_CK");
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        db().exec("insert into BM_YG(BM,MC,GW,QY_FLAG) values('0000','管理员','库管岗','T')");
        db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JJ,PFJ,LSJ,HYJ,QY_FLAG) values"
                  "('Y001','阿莫西林胶囊','AMXLJN','01','A',720,2,3,4,3.5,'T')");
        // The expiry date is counted from today, so the batch is still good whenever the test
        // runs.
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,JCSL,JRSL) "
                  "values('01','0101','主仓库','Y001','B1',720,?,20,20,40,2,0,0,0,0)",
                  {QDateTime(QDate::currentDate().addYears(1), QTime())});
    }
    // Types `text` into the barcode box and presses Enter, as the clerk does.
    static void scan(TFormKC_Bill &form, const QString &text)
    {
        auto *box = form.findChild<QLineEdit *>("Edit_Codebar");
        // A fatal assertion leaves only this helper, not the test that called it, so the test goes
        // on to its own checks.
        ASSERT_TRUE(box);
        box->setFocus();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

// Follows one bill from a new number through typing and saving to its audit. The order matters:
// each step works on what the one before left, and the prompter's last message tells whether it
// went through.
TEST_P(TFormKC_BillTest, ALossTypedByKeyboardTakesStockOutAtItsAudit)
{
    TFormKC_Bill form(QStringLiteral("BSD"));
    EXPECT_EQ(form.objectName(), "TFormKC_BSD");
    form.show();
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    ASSERT_TRUE(m.isNew());
    EXPECT_EQ(m.header().value(0, "CKBM").toString(), "0101"); // the department's only warehouse
    m.header().edit(0, "JBRBM", "0000");

    // The box also takes the drug's short code from JP, here in lower case although it is stored
    // in capitals. On failure the last prompt is printed, since it tells why no line came up.
    scan(form, "amxljn");
    ASSERT_EQ(m.lines().value(0, "YPBM").toString(), "Y001") << prompter().last().toStdString();
    EXPECT_EQ(m.lines().value(0, "SCPH").toString(), "B1");
    // A plus sign before a number sets the quantity of the line just entered instead of looking up
    // a drug: 5 at a cost of 2 makes the amount 10.
    scan(form, "+5");
    EXPECT_DOUBLE_EQ(m.lines().value(0, "JE").toDouble(), 10);

    form.findChild<QToolButton *>("tbSave")->click();
    ASSERT_EQ(prompter().last(), "保存成功！");
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_EQ(prompter().last(), "审核通过成功！");
    // Reads the stock row from the database and not from the form: 20 less 5 leaves 15, and 40
    // less 10 leaves 30.
    const Db::Row row = db().first("select KCSL,KYSL,KCJE from KC_KCDTB where YPBM='Y001' and SCPH='B1'");
    EXPECT_DOUBLE_EQ(row.number("KCSL"), 15);
    EXPECT_DOUBLE_EQ(row.number("KYSL"), 15);
    EXPECT_DOUBLE_EQ(row.number("KCJE"), 30);
    // An audited bill cannot be audited a second time from the window.
    EXPECT_FALSE(form.findChild<QPushButton *>("btOK")->isEnabled());
}

TEST_P(TFormKC_BillTest, EveryStockKindIsAMenuItemAndABillWindowOfTheOpener)
{
    // The menu items exist only after registration, so it comes before the loop.
    StockWindows::Register();
    for (const QString &code : StockBills::Codes()) {
        EXPECT_TRUE(WindowRegistry::instance().contains("KC_" + code)) << code.toStdString();
        EXPECT_TRUE(OpenDJForm::HasBillWindow(code)) << code.toStdString();
        EXPECT_TRUE(OpenDJForm::HasBillViewer(code)) << code.toStdString();
        TFormKC_Bill form(code);
        EXPECT_EQ(form.objectName(), TFormKC_Bill::formClass(code));
        EXPECT_GE(form.lineGrid()->gridLayout().indexOfField("YPBM"), 0);
    }
}

VM_INSTANTIATE_DB_TEST(TFormKC_BillTest);
