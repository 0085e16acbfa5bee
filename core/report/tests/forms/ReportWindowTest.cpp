// The report window frame under a small report: the ranking after every summary, the warehouse
// list that follows the department, and the drill-down of a row to its bill.
#include "forms/ReportWindow.h"

#include "TestEnv.h"
#include "forms/DataGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QTableView>

namespace {

// Receipts by supplier, ranked by amount or quantity.
class SupplierReport : public ReportWindow {
public:
    SupplierReport() : ReportWindow({"FormTestReport", "测试报表", {}, {}, false, true})
    {
        addWarehouseList();
        defineResult({{"BM", "编码", FieldKind::Text, 10, 10}, {"MC", "名称", FieldKind::Text, 20, 10},
                      {"SL", "数量"}, {"JE", "金额"}, {"ID", "单据", FieldKind::Text, 16, 10}},
                     {}, true);
        setRanking({{"按金额", "JE"}, {"按数量", "SL"}}, "BM");
        setBillFields("LX", "ID");
    }
    QString lastStatement;

protected:
    void run() override
    {
        ReportFrame::Statement s;
        s.select = "select Z.DWBM,Z.DWBM,sum(M.SL),sum(M.JE),max(Z.ID) from RKD_ZB Z,RKD_MX M";
        s.where = "Z.ID=M.ID";
        s.groupBy = "Z.DWBM";
        const SqlCondition sql = s.build(period(), standardFilter());
        lastStatement = sql.text;
        table().clear();
        table().append(FormDM->MainConnection.select(sql.text, sql.params), {"BM", "MC", "SL", "JE", "ID"});
        table().finish({"SL", "JE"}, "MC", "合计");
    }
};

class ReportWindowTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &d = env->db();
        d.exec("insert into BM_CK(BMBM,BM,MC,QY_FLAG) values('01','0101','主仓','T'),('01','0102','副仓','T')");
        d.exec("insert into RKD_ZB(ID,RQ,BMBM,DWBM,SH) values('R1','2024-06-01 09:00:00','01','G1','T'),"
               "('R2','2024-06-01 10:00:00','01','G2','T'),('R3','2024-06-01 11:00:00','01','G3','T')");
        d.exec("insert into RKD_MX(ID,NB,YPBM,SL,JE,CKBM) values('R1',1,'Y1',9,10,'0101'),('R2',1,'Y1',1,30,'0102'),"
               "('R3',1,'Y1',5,20,'0101')");
    }
    static QStringList ranks(SupplierReport &w)
    {
        QStringList out;
        for (int r = 0; r < w.result().rowCount(); ++r)
            out << w.result().value(r, "BM").toString() + "/" + w.result().value(r, "IsMC").toString();
        return out;
    }
    static void summarise(SupplierReport &w)
    {
        w.DateTimePicker1->setDate(QDate(2024, 6, 1));
        w.DateTimePicker2->setDate(QDate(2024, 6, 1));
        w.tbHZ->trigger();
    }
};

TEST_P(ReportWindowTest, TheRankingRunsAfterEverySummaryAndOnEveryChoice)
{
    SupplierReport w;
    summarise(w);
    EXPECT_EQ(ranks(w), (QStringList{"/", "G2/1", "G3/2", "G1/3"}));
    w.rankButtons->button(1)->click();
    EXPECT_EQ(ranks(w), (QStringList{"/", "G1/1", "G3/2", "G2/3"}));
    // Without a ranking the rows follow their codes and keep the last ranks.
    w.rankButtons->button(2)->click();
    EXPECT_EQ(ranks(w), (QStringList{"/", "G1/1", "G2/3", "G3/2"}));
    summarise(w);
    EXPECT_EQ(ranks(w), (QStringList{"/", "G1/", "G2/", "G3/"}));
}

TEST_P(ReportWindowTest, TheWarehouseListFollowsTheDepartment)
{
    SupplierReport w;
    EXPECT_FALSE(w.DBLookupComboboxEh_CK->isEnabled());
    EXPECT_EQ(w.DBLookupComboboxEh_CK->currentText(), "全部");
    w.DBLookupComboboxEh_BM->setCurrentIndex(w.DBLookupComboboxEh_BM->findData("01"));
    ASSERT_TRUE(w.DBLookupComboboxEh_CK->isEnabled());
    EXPECT_EQ(w.warehouseCode(), "%");
    w.DBLookupComboboxEh_CK->setCurrentIndex(w.DBLookupComboboxEh_CK->findData("0102"));
    summarise(w);
    EXPECT_EQ(ranks(w), (QStringList{"/", "G2/1"}));
    // Back to 全部: the warehouse is reset and the list holds only 全部.
    w.DBLookupComboboxEh_BM->setCurrentIndex(w.DBLookupComboboxEh_BM->findData("%"));
    EXPECT_EQ(w.DBLookupComboboxEh_CK->count(), 1);
    EXPECT_EQ(w.warehouseCode(), "%");
}

TEST_P(ReportWindowTest, ADoubleClickOpensTheRowsBill)
{
    SupplierReport w;
    summarise(w);
    EXPECT_EQ(w.DBGridEh1->toolTip(), "双击－打开单据");
    DataField kind;
    kind.name = "LX";
    w.result().addField(kind);
    w.result().setValue(1, "LX", "采购入库单");
    w.result().setCurrentRow(1);
    w.DBGridEh1DblClick();
    // No window is registered for the kind in this test, so the opener says so.
    EXPECT_TRUE(env->prompter().last().contains("采购入库单")) << env->prompter().last().toStdString();
}

} // namespace

VM_INSTANTIATE_DB_TEST(ReportWindowTest);
