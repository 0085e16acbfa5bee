// The stock analysis and movement windows: their menu items and templates, a run with the
// display filter, the drill-down into the ledger under the menu-rights rule, and the amount mode
// refused without the right to see costs.
#include "forms/StockAnalysisForm.h"
#include "forms/StockLedgerForm.h"
#include "forms/StockDrillDowns.h"

#include "PrintFormats.h"
#include "TestEnv.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QPointer>
#include <QRadioButton>
#include <QToolBar>

namespace {

// Builds June figures that disagree on purpose. Y001 is received with 100 at 2, yet the stock
// table holds 90, which gives a difference to find. Y002 is received and sold with 5, so its
// movements cancel out and it has no stock row, which gives the display filter something to hide.
class StockAnalysisFormsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        env->dm().GlobalSettings.PriceDecimals = 2;
        env->dm().GlobalSettings.QuantityDecimals = 2;
        env->dm().GlobalSettings.CostsHidden = false;
        Db::Connection &d = env->db();
        d.exec("delete from BM_YP");
        d.exec("insert into BM_YP(BM,MC,LB,CB_FLAG,QY_FLAG) values('Y001','阿莫西林胶囊','01','A','T'),"
               "('Y002','维生素C片','01','M','T')");
        d.exec("delete from BM_BM");
        d.exec("insert into BM_BM(BM,MC,LX,QY_FLAG) values('01','总部','门店','T')");
        d.exec("delete from BM_CK");
        d.exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        d.exec("insert into RKD_ZB(ID,RQ,SH,BMBM) values('R1','2024-06-01 10:00:00','T','01')");
        d.exec("insert into RKD_MX(ID,NB,YPBM,SCPH,CKBM,SL,DJ,JE) values('R1',1,'Y001','B1','0101',100,2,200),"
               "('R1',2,'Y002','','0101',5,1,5)");
        d.exec("insert into XSD_ZB(ID,RQ,SH,BMBM) values('S1','2024-06-10 10:00:00','T','01')");
        d.exec("insert into XSD_MX(ID,XH,YPBM,SCPH,CKBM,SL,CBJJ,XSCB) values('S1',1,'Y002','','0101',5,1,5)");
        // Holds 90 and not the 100 received; changing either number changes the difference of -10
        // expected below.
        d.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,KCJE,CBJJ,YDSL,JCSL,JRSL) "
               "values('01','0101','主仓库','Y001','B1',90,90,180,2,0,0,0)");
        StockAnalysisWindows::Register();
        StockLedgerWindows::Register();
    }
    // The pickers over June 2024, with the working date on its last day.
    template <class W> void june(W &w)
    {
        // Works on a window already built, because it sets that window's own pickers, and it has
        // to come before the run is triggered.
        env->dm().WorkDate = QDate(2024, 6, 30);
        w.DateTimePicker1->setDate(QDate(2024, 6, 1));
        w.DateTimePicker2->setDate(QDate(2024, 6, 30));
    }
    // Lists the drug codes in row order. The totals row has no code, so it shows up as an empty
    // string at the front of the expected lists.
    QStringList codes(ReportWindow &w)
    {
        QStringList out;
        for (int r = 0; r < w.result().rowCount(); ++r)
            out << w.result().value(r, "YPBM").toString();
        return out;
    }
    ScriptedPrompter &prompter() { return env->prompter(); }
};

TEST_P(StockAnalysisFormsTest, AnalysisFiltersItsRowsAndOpensTheLedger)
{
    for (const char *item : {"KC_KCFX", "KC_ZJBDB"})
        EXPECT_TRUE(WindowRegistry::instance().contains(item)) << item;
    for (const char *key : {"KC005", "KC007"})
        EXPECT_FALSE(PrintFormats::starterTemplate(PrintFormats::Family::Report, key).isEmpty()) << key;

    TFormKc005 w;
    EXPECT_EQ(w.windowTitle(), "药品库存分析表");
    EXPECT_FALSE(w.tbBL);
    EXPECT_EQ(w.ToolBar1->actions().at(1), w.tbTZ);
    // Button 1 is the choice on opening, so the first run below is already filtered without a
    // click.
    EXPECT_EQ(w.RadioGroup1Buttons->checkedId(), 1);
    june(w);
    w.tbHZ->trigger();
    // 不显示库存数量为零的药品: the drug sold out is left out; every row again with 全部显示.
    EXPECT_EQ(codes(w), QStringList({"", "Y001"}));
    // The clicks change the rows by themselves; the report is not run again between them.
    w.RadioGroup1Buttons->button(0)->click();
    EXPECT_EQ(codes(w), QStringList({"", "Y001", "Y002"}));
    w.RadioGroup1Buttons->button(2)->click();
    EXPECT_EQ(codes(w), QStringList({"", "Y001"}));
    // Row 1 is Y001, after the totals row: 90 in the stock table less 100 by the movements gives
    // -10.
    EXPECT_DOUBLE_EQ(w.result().value(1, "KCCY").toDouble(), -10);

    // Counts the visible ledger windows only, so a ledger that exists but is hidden does not count
    // as opened.
    const auto ledgers = [] {
        int n = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            n += qobject_cast<TFormCX_TZ *>(top) && top->isVisible() ? 1 : 0;
        return n;
    };
    // The totals row opens nothing, nor a drug row for an operator whose menu rights lack the
    // ledger; otherwise the ledger of the row's drug opens over the same dates.
    env->dm().SessionOperator.LoginName = "admin";
    w.result().setCurrentRow(0);
    w.tbTZ->trigger();
    EXPECT_EQ(ledgers(), 0);
    // From here the row is a valid drug row, so the refusal that follows can come only from the
    // operator's rights: zhang has a list of rights, and KC_TZ is not in it.
    w.result().setCurrentRow(1);
    env->dm().SessionOperator.LoginName = "zhang";
    env->dm().SessionOperator.QX_CD = "KC_KCFX,";
    w.tbTZ->trigger();
    EXPECT_EQ(ledgers(), 0);
    env->dm().SessionOperator.LoginName = "admin";
    w.tbTZ->trigger();
    ASSERT_EQ(ledgers(), 1);
    // The drill-down hands back no pointer, so the ledger has to be looked up among the
    // application's top-level windows.
    TFormCX_TZ *ledger = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<TFormCX_TZ *>(top))
            ledger = l;
    ASSERT_TRUE(ledger);
    // The guard turns null if the ledger is destroyed in the meantime, which makes the delete at
    // the end harmless; that delete keeps the window from outliving the test.
    QPointer<TFormCX_TZ> guard(ledger);
    EXPECT_EQ(ledger->DateTimePicker1->date(), QDate(2024, 6, 1));
    EXPECT_EQ(ledger->drugs().value(ledger->drugs().currentRow(), "BM").toString(), "Y001");
    // The ledger closes on what the movements say, the 100 received, and not on the 90 of the
    // stock table.
    EXPECT_DOUBLE_EQ(ledger->lastResult().closingQuantity, 100);
    // A second drill-down reuses the one ledger.
    w.tbTZ->trigger();
    EXPECT_EQ(ledgers(), 1);
    delete guard.data();
}

// Checks the rule alone, without a window, by asking for the same session under different
// operators.
TEST_P(StockAnalysisFormsTest, TheLedgerOpensUnderTheMenuRights)
{
    struct Case {
        const char *login, *rights;
        bool opens;
    };
    // The admin login passes whatever the list says, and an empty list restricts nothing.
    // Otherwise the whole entry KC_TZ has to be there: KC_TZD begins with the same letters but
    // must not count, so a plain search for the text KC_TZ would fail the last case.
    const Case cases[] = {
        {"admin", "KC_KCFX,", true},
        {"zhang", "", true},
        {"zhang", "KC_KCFX,KC_TZ,", true},
        {"zhang", "KC_KCFX,KC_TZD,", false},
    };
    for (const Case &c : cases) {
        env->dm().SessionOperator.LoginName = c.login;
        env->dm().SessionOperator.QX_CD = c.rights;
        EXPECT_EQ(StockDrillDowns::LedgerAllowed(), c.opens) << c.login << " " << c.rights;
    }
}

// Runs by quantity first, so that the refused run by amount has an earlier result which it could
// wrongly overwrite.
TEST_P(StockAnalysisFormsTest, MovementRefusesAmountsWithoutTheCostRight)
{
    TFormKc007 w;
    EXPECT_EQ(w.windowTitle(), "药品增减变动情况表");
    EXPECT_FALSE(w.tbBL);
    june(w);
    w.tbHZ->trigger();
    // Y002 is listed here although its receipt and sale cancel out.
    EXPECT_EQ(codes(w), QStringList({"", "Y001", "Y002"}));
    EXPECT_EQ(w.result().field("QC")->label, "期初数量");
    EXPECT_DOUBLE_EQ(w.result().value(1, "QM").toDouble(), 100);

    env->dm().GlobalSettings.CostsHidden = true;
    // Only selects the amount mode; the refusal comes when the report is run. The button stays
    // selected, so the last run needs nothing but the right restored.
    w.RadioGroup1Buttons->button(1)->setChecked(true);
    w.tbHZ->trigger();
    EXPECT_EQ(prompter().last(), "不好意思，您没有[成本查看权],不能查看[按金额汇总]的数据！");
    // The previous result stays.
    EXPECT_DOUBLE_EQ(w.result().value(1, "QM").toDouble(), 100);
    EXPECT_EQ(w.result().field("QC")->label, "期初数量");

    env->dm().GlobalSettings.CostsHidden = false;
    w.tbHZ->trigger();
    // The label shows that the columns now mean money: 100 of Y001 at 2 makes the 200 checked
    // next.
    EXPECT_EQ(w.result().field("QM")->label, "期末余额");
    EXPECT_DOUBLE_EQ(w.result().value(1, "QM").toDouble(), 200);
}

VM_INSTANTIATE_DB_TEST(StockAnalysisFormsTest);

} // namespace
