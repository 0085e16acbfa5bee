// The settlement bill window: a receipt whose partner is typed lists its open sales, spreads the
// money at 自动分配 and settles them at its audit; every settlement kind is reachable from the
// menu and the bill opener.
#include "forms/JS_BillForm.h"
#include "forms/SettlementWindows.h"

#include "OpenDJForm.h"
#include "StockBillTest.h"
#include "WindowRegistry.h"
#include "forms/PickListDelegate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

class TFormJS_BillTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().GlobalSettings.JSFS = "01";
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
        db().exec("delete from BM_JSFS");
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T')");
        db().exec("insert into BM_YG(BM,MC,BMBM,GW,QY_FLAG) values('001','李会计','01','结算岗','T')");
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,LLBM,LLR,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('K01','康民大药房','KMDYF',2,'01','001',70,0,0,0,70,'T')");
        for (const auto &[id, day, amount] : {std::tuple{"XS001", 1, 30.0}, {"XS002", 2, 40.0}})
            db().exec("insert into XSD_ZB(ID,RQ,DWBM,DWMC,BMBM,YJS,EJS,WJS,SH) values(?,?,'K01','康民大药房','01',?,0,?,'T')",
                      {id, QDateTime(QDate(2024, 5, day), QTime()), amount, amount});
    }
    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

TEST_P(TFormJS_BillTest, AReceiptTypedByKeyboardSettlesTheSalesItIsSpreadOver)
{
    TFormJS_Bill form(QStringLiteral("SKD"));
    EXPECT_EQ(form.objectName(), "TFormJS_SKD");
    form.show();
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    ASSERT_TRUE(m.isNew());
    type(form.findChild<QLineEdit *>("DBEdit_DW"), "kmdyf");
    ASSERT_EQ(m.header().value(0, "DWBM").toString(), "K01") << prompter().last().toStdString();
    ASSERT_EQ(m.lines().rowCount(), 2);
    // Amounts at their two decimals, a zero balance as 0.00.
    EXPECT_EQ(form.findChild<QLabel *>("stYINSYE")->text(), "70.00");
    EXPECT_EQ(form.findChild<QLabel *>("stYUSYE")->text(), "0.00");
    type(form.findChild<QLineEdit *>("DBEdit_SS"), "50");
    form.findChild<QToolButton *>("tbAuto")->click();
    EXPECT_DOUBLE_EQ(m.lines().value(1, "XJS").toDouble(), 20);
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_TRUE(m.isAudited()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(db().scalar("select WJS from XSD_ZB where ID='XS002'").toDouble(), 20);
    EXPECT_DOUBLE_EQ(db().scalar("select YINSYE from BM_WLDW where BM='K01'").toDouble(), 20);
    EXPECT_FALSE(form.findChild<QToolButton *>("tbAuto")->isEnabled());
    EXPECT_EQ(form.findChild<QLabel *>("stYINSYE")->text(), "20.00");
    EXPECT_TRUE(form.findChild<QLabel *>("stSKHJ")->text().endsWith("50.00")) << form.findChild<QLabel *>("stSKHJ")->text().toStdString();
}

TEST_P(TFormJS_BillTest, AWriteOffShowsEachSideInItsOwnList)
{
    db().exec("insert into RKD_ZB(ID,RQ,DWBM,DWMC,BMBM,YJS,EJS,WJS,SH) values('RK001',?,'K01','康民大药房','01',70,0,70,'T')",
              {QDateTime(QDate(2024, 5, 3), QTime())});
    TFormJS_Bill form(QStringLiteral("HXD"));
    form.resize(1000, 600);
    form.show();
    auto *kind = form.findChild<QComboBox *>("ComboBox1");
    kind->setCurrentIndex(2); // 应收冲应付
    form.ComboBox1Change(2);
    form.findChild<QToolButton *>("tbADD")->click();
    type(form.findChild<QLineEdit *>("DBEdit_DW"), "K01");
    BillModel &m = form.model();
    ASSERT_EQ(m.lines().rowCount(), 3) << prompter().last().toStdString();
    EXPECT_EQ(form.writeOffList(1)->model()->rowCount(), 2);
    EXPECT_EQ(form.writeOffList(2)->model()->rowCount(), 1);
    form.findChild<QToolButton *>("tbAuto1")->click();
    EXPECT_EQ(Settlement::WriteOffTotal(m, 2), Decimal::fromInt(70));
    // The amount typed into the second list is the bill's own.
    QAbstractItemModel *second = form.writeOffList(2)->model();
    int amount = -1;
    for (int c = 0; c < second->columnCount(); ++c)
        if (second->headerData(c, Qt::Horizontal).toString() == "本次核销金额")
            amount = c;
    ASSERT_GE(amount, 0);
    EXPECT_TRUE(second->flags(second->index(0, amount)) & Qt::ItemIsEditable);
    EXPECT_FALSE(second->flags(second->index(0, amount - 1)) & Qt::ItemIsEditable);
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_TRUE(m.isAudited()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(db().scalar("select YINSYE from BM_WLDW where BM='K01'").toDouble(), 0);
    EXPECT_DOUBLE_EQ(db().scalar("select YINFYE from BM_WLDW where BM='K01'").toDouble(), -70);
}

TEST_P(TFormJS_BillTest, IncomeLinesChooseOnlyIncomeAccounts)
{
    db().exec("delete from BM_KM");
    db().exec("insert into BM_KM(ID,BM,MC,QC,CC,LX,QY_FLAG) values"
              "('5051','5051','其他业务收入','其他业务收入',1,'营业收入','T'),('5051,01','505101','房租收入','其他业务收入-房租收入',2,'营业收入','T'),"
              "('5502','5502','管理费用','管理费用',1,'期间费用','T')");
    struct Case {
        const char *code;
        QStringList accounts;
    };
    for (const Case &c : {Case{"SRD", {"5051", "505101"}}, Case{"ZCD", {"5502"}}}) {
        TFormJS_Bill form(QString::fromLatin1(c.code));
        PickListDelegate *list = DMForm::ColumnPickList(form.lineGrid(), "KMBM");
        ASSERT_TRUE(list) << c.code;
        EXPECT_EQ(list->items().size(), c.accounts.size()) << c.code;
        for (int i = 0; i < c.accounts.size() && i < list->items().size(); ++i)
            EXPECT_TRUE(list->items()[i].startsWith(c.accounts[i])) << c.code;
    }
}

TEST_P(TFormJS_BillTest, TheSettlementKindsCarryTheirHotKeys)
{
    struct Case {
        const char *kind;
        int virtualKey;
        Qt::KeyboardModifiers modifiers;
        int command;
    };
    const Case cases[] = {{"SKD", 'M', Qt::ControlModifier, 331}, {"FKD", 'M', Qt::ControlModifier, 332},
                          {"SRD", 'R', Qt::ControlModifier, 321}, {"ZZD", 'G', Qt::ControlModifier, 142},
                          {"ZZD", 'H', Qt::ControlModifier, 143}, {"TXD", 'G', Qt::ControlModifier, 141},
                          {"HXD", HotKeys::VirtualKey(Qt::Key_F4), Qt::NoModifier, 401},
                          {"HXD", '1', Qt::ControlModifier, 101}, {"FSD", '9', Qt::ControlModifier, 341}};
    for (const Case &c : cases) {
        THotKeyTable keys;
        DMForm::OpenHotKeys(QString::fromLatin1(c.kind), keys);
        EXPECT_EQ(DMForm::FindHotKey(c.virtualKey, c.modifiers, keys), c.command) << c.kind << " " << c.command;
    }
}

TEST_P(TFormJS_BillTest, EverySettlementKindIsReachableFromTheMenuAndTheOpener)
{
    SettlementWindows::Register();
    for (const QString &code : Settlement::Codes()) {
        EXPECT_TRUE(WindowRegistry::instance().contains("JS_" + code)) << code.toStdString();
        if (code != "ZZD") {
            EXPECT_TRUE(OpenDJForm::HasBillWindow(code)) << code.toStdString();
        }
        TFormJS_Bill form(code);
        EXPECT_EQ(form.objectName(), "TFormJS_" + code);
        form.findChild<QToolButton *>("tbADD")->click();
        EXPECT_TRUE(form.model().isNew()) << code.toStdString();
    }
}

VM_INSTANTIATE_DB_TEST(TFormJS_BillTest);
