// The ledger window: its menu item, the tool bar without format and column set-up, the drill-down
// into a drug, the cross-year warning, and 更新库存 and 重摊成本 through their questions.
#include "forms/StockLedgerForm.h"

#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QTableView>
#include <QToolBar>

namespace {

// Builds a ledger of one purchase and one sale, then drives the window's actions against it. R1
// brings in 100 at 2, S1 takes out 30 at a cost of 60, and the stock row holds the remaining 70
// worth 140, so the figures agree before a test changes them. The scripted prompter answers the
// questions the window asks.
class TFormCX_TZTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        env->dm().GlobalSettings.PriceDecimals = 2;
        env->dm().WorkDate = QDate(2024, 6, 30);
        Db::Connection &d = env->db();
        d.exec("delete from BM_YP");
        d.exec("insert into BM_YP(BM,MC,LB,CB_FLAG,QY_FLAG) values('Y001','阿莫西林胶囊','01','A','T')");
        d.exec("delete from BM_BM");
        d.exec("insert into BM_BM(BM,MC,LX,QY_FLAG) values('01','总部','门店','T')");
        d.exec("delete from BM_CK");
        d.exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        d.exec("insert into RKD_ZB(ID,RQ,SH,BMBM,DWMC,JBRMC,ZY) values('R1','2024-06-01 10:00:00','T','01','甲','张三','')");
        d.exec("insert into RKD_MX(ID,NB,YPBM,SCPH,CKBM,SL,DJ,JE) values('R1',1,'Y001','B1','0101',100,2,200)");
        d.exec("insert into XSD_ZB(ID,RQ,SH,BMBM,DWMC,JBRMC,ZY,ZCB,ZML) "
               "values('S1','2024-06-10 10:00:00','T','01','乙','张三','',60,30)");
        d.exec("insert into XSD_MX(ID,XH,YPBM,SCPH,CKBM,SL,CBJJ,XSCB,XSML) values('S1',1,'Y001','B1','0101',30,2,60,30)");
        d.exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,KCJE,CBJJ,YDSL,JCSL,JRSL) "
               "values('01','0101','主仓库','Y001','B1',70,70,140,2,0,0,0)");
        StockLedgerWindows::Register();
    }
    ScriptedPrompter &prompter() { return env->prompter(); }
};

TEST_P(TFormCX_TZTest, ShowsADrugAndRecostsItsSale)
{
    ASSERT_TRUE(WindowRegistry::instance().contains("KC_TZ"));
    TFormCX_TZ w;
    EXPECT_EQ(w.windowTitle(), "药品进销存台帐");
    EXPECT_EQ(w.DateTimePicker1->date(), QDate(2024, 6, 1));
    EXPECT_FALSE(w.tbBL);
    EXPECT_FALSE(w.tbPrintFormat);
    EXPECT_TRUE(w.ComboBox_sd->isHidden());
    const QList<QAction *> actions = w.ToolBar1->actions();
    ASSERT_GE(actions.size(), 3);
    EXPECT_EQ(actions[1], w.tbUpdateKC);
    EXPECT_EQ(actions[2], w.tbUpdateCB);

    // The batch is passed in lower case and still finds B1. Of the five result rows, row 1 is the
    // purchase, row 2 the sale and row 4 the closing balance.
    w.showDrug("01", "0101", "Y001", "b1");
    ASSERT_EQ(w.result().rowCount(), 5);
    EXPECT_EQ(w.result().value(1, "ID").toString(), "R1");
    EXPECT_DOUBLE_EQ(w.result().value(4, "JCSL").toDouble(), 70);
    EXPECT_EQ(w.batches().value(w.batches().currentRow(), "SCPH").toString(), "B1");

    // The sale at 2.50: the line, the header and the stock row follow, and the summary runs again.
    w.result().setCurrentRow(2);
    // The answer is queued before the trigger, because the question is asked and answered inside
    // that call. At 2.5 the sale's cost becomes 30 × 2.5 = 75, and the stock value 200 - 75 = 125.
    prompter().answerText("2.5");
    w.tbUpdateCB->trigger();
    EXPECT_EQ(prompter().last(), "重新分摊成本成功！");
    EXPECT_DOUBLE_EQ(env->db().first("select XSCB from XSD_MX where ID='S1'").number("XSCB"), 75);
    EXPECT_DOUBLE_EQ(env->db().first("select KCJE from KC_KCDTB").number("KCJE"), 125);
    EXPECT_EQ(w.result().currentRow(), 2);
    EXPECT_DOUBLE_EQ(w.result().value(4, "JCJE").toDouble(), 125);

    // The closing balance into the stock row, after the question.
    env->db().exec("update KC_KCDTB set KCSL=1,KCJE=1");
    // The stock row has just been set to quantity 1 and value 1, so the 70 and 125 expected below
    // must have been written from the ledger.
    prompter().answer(PromptButton::Yes);
    w.tbUpdateKC->trigger();
    EXPECT_EQ(prompter().last(), "您确信要以台帐中的结存数量.均价.金额更新库存明细(动态)表吗?");
    const Db::Row row = env->db().first("select KCSL,KCJE,CBJJ from KC_KCDTB");
    EXPECT_DOUBLE_EQ(row.number("KCSL"), 70);
    EXPECT_DOUBLE_EQ(row.number("KCJE"), 125);
    // 125 / 70 = 1.7857, rounded to the two price decimals set in SetUp.
    EXPECT_DOUBLE_EQ(row.number("CBJJ"), 1.79);

    // A total row is refused.
    w.result().setCurrentRow(0);
    // No answer is queued here: the refusal has to come before any question about the cost.
    w.tbUpdateCB->trigger();
    EXPECT_TRUE(prompter().last().startsWith("[重摊成本]仅适用于"));

    env->db().exec("insert into QCKCD_ZB(ID,RQ,SH,BMBM) values('Q1','2024-01-01 00:00:00','T','01')");
    // The start moves into 2023 while the work date is in 2024. Besides the warning, the old rows
    // have to go, or they would pass for the result of the new range.
    w.DateTimePicker1->setDate(QDate(2023, 12, 1));
    w.tbHZ->trigger();
    EXPECT_EQ(prompter().last(), "日期范围不能跨年度！");
    EXPECT_EQ(w.result().rowCount(), 0);
}

TEST_P(TFormCX_TZTest, ShowsDatesKindsNumbersAndBatchesWhole)
{
    // The longer bill number goes into header and lines together, as the ID joins them, and the
    // batch is changed in the purchase, the sale and the stock row alike. Changing one alone would
    // split the drug's history.
    env->db().exec("update RKD_ZB set ID='RKD202406010001' where ID='R1'");
    env->db().exec("update RKD_MX set ID='RKD202406010001',SCPH='BATCH-20240601-A' where ID='R1'");
    env->db().exec("update KC_KCDTB set SCPH='BATCH-20240601-A'");
    env->db().exec("update XSD_MX set SCPH='BATCH-20240601-A'");
    TFormCX_TZ w;
    w.showDrug("01", "0101", "Y001", QString());
    // Without this check the width loop could pass on an empty result.
    ASSERT_GE(w.result().rowCount(), 3);
    QTableView *cells = w.DBGridEh2->view();
    const GridLayout &columns = w.DBGridEh2->gridLayout();
    const QFontMetrics metrics(cells->font());
    for (const char *field : {"RQ", "LX", "ID", "SCPH"}) {
        const int c = columns.indexOfField(field);
        ASSERT_GE(c, 0) << field;
        for (int r = 0; r < w.result().rowCount(); ++r) {
            const QString text = cells->model()->index(r, c).data().toString();
            // The column must be strictly wider than the text, since a cell also needs room for
            // its margins.
            EXPECT_GT(cells->columnWidth(c), metrics.horizontalAdvance(text)) << field << " " << text.toStdString();
        }
    }
}

VM_INSTANTIATE_DB_TEST(TFormCX_TZTest);

} // namespace
